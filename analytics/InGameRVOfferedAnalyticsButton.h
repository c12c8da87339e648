#pragma once
// One "in_game_rv_offered" record per shown reward-video offer: opened when the button starts,
// sent when it goes, telling whether the player took the offer.

#include <string>

#include "engine/object/behaviour.h"
#include "engine/object/object.h"
#include "engine/ui/selectable.h"

namespace TQCore::Analytics {

class InGameRVOfferedAnalyticsButton : public Engine::Behaviour {
 public:
  static constexpr const char* EVENT_NAME = "in_game_rv_offered";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void SetOfferReward(const std::string& value) { m_offerReward = value; }
  void SetAdLocation(const std::string& adLocation) { m_adLocation = adLocation; }
  void OnButtonClicked() { m_accepted = true; }

  bool accepted() const { return m_accepted; }
  int evKey() const { return m_evKey; }

  static void Reflect(Engine::TypeBuilder<InGameRVOfferedAnalyticsButton>& t);

 private:
  std::string m_offerReward;
  std::string m_adLocation;
  bool m_accepted = false;
  int m_evKey = -1;
  Engine::Ref<Engine::Button> m_button;
};

}  // namespace TQCore::Analytics
