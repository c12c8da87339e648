#pragma once
// One competitor on the leaderboard (the local player or a rival in the scene). It joins the
// ranking manager when its object is created and leaves it when destroyed.

#include <cstdint>
#include <string>

#include "core/BaseBehaviour.h"
#include "engine/object/type_registry_fwd.h"

namespace TQGameplay {

class RankedPlayer : public TQCore::Utils::BaseBehaviour {
 public:
  void Init(const std::string& name, bool isPlayer);
  void ChangeName(const std::string& _name);
  const std::string& GetName() const { return m_name; }
  const std::string& Name() const { return m_name; }
  int32_t Points() const { return m_points; }
  bool IsPlayer() const { return m_isPlayer; }
  /// Change the points and ask for a re-sort at the end of the frame.
  void AddPoints(int32_t points);
  void SetPoints(int32_t points);
  /// Points back to 0 without a re-sort.
  void Reset() { m_points = 0; }
  /// The place (from 0) as of the last re-sort; -1 when not listed.
  int32_t GetPosition() const;

  /// The name's collation key (kept with the name so that sorting never asks ICU).
  const std::string& nameSortKey() const { return m_nameSortKey; }
  /// The order of registration, the last tie-break of the leaderboard.
  uint64_t registrationOrder() const { return m_registrationOrder; }

  static void Reflect(Engine::TypeBuilder<RankedPlayer>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class RankingManager;
  void SetNameAndKey(const std::string& name);

  int32_t m_points = 0;
  std::string m_name;
  bool m_isPlayer = false;
  std::string m_nameSortKey;
  uint64_t m_registrationOrder = 0;
};

}  // namespace TQGameplay
