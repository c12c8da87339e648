#pragma once
// Two leaderboards built from ranking cells: a static one, filled once at its first frame
// from the order of that moment, and a live one that refreshes on every RankingChanged and
// keeps an extra line for a local player below the shown places.

#include <memory>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/transform.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/scene/prefab.h"
#include "kits/tournaments/RankingCell.h"

namespace TQGameplay {

class RankingWidget : public Engine::Behaviour {
 public:
  /// The cell template is copied once per ranked player under the layout.
  void SetCellModel(std::shared_ptr<Engine::Prefab> model, Engine::Transform* layout) {
    m_cellModel = std::move(model);
    m_layout = layout;
  }
  static void Reflect(Engine::TypeBuilder<RankingWidget>& t);

 protected:
  void Start() override;

 private:
  std::shared_ptr<Engine::Prefab> m_cellModel;
  Engine::Ref<Engine::Transform> m_layout;
};

class RealTimeRankingWidget : public Engine::Behaviour {
 public:
  void SetCells(std::vector<Engine::Ref<RankingCell>> elements, Engine::Ref<RankingCell> extra) {
    m_elements = std::move(elements);
    m_extraElement = std::move(extra);
  }
  void Refresh();
  static void Reflect(Engine::TypeBuilder<RealTimeRankingWidget>& t);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Engine::Ref<RankingCell>> m_elements;
  Engine::Ref<RankingCell> m_extraElement;
};

}  // namespace TQGameplay
