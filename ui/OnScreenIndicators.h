#pragma once
// Markers on the screen's edge that point at world objects while they are off screen (and,
// if asked, sit over them while on screen), turned towards them and shrunk with distance,
// with a call back when an object first enters the screen and when it then leaves.
//
// The component lives on a UI object; markers are created as its children and placed in the
// rectangle of its parent (the canvas area). Entries keep their registration order; an
// entry's id never changes and is never given to another entry.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab.h"

namespace TQUserInterface {

struct OnScreenIndicatorTargetData {
  using Callback = std::function<void()>;
  Engine::Ref<Engine::GameObject> target;
  Engine::Ref<Engine::GameObject> indicator;
  int32_t uniqueId = 0;
  Engine::Vector3 projectedPosition;
  bool projectionCalculated = false;
  bool onceOnScreen = false;
  bool onScreenNotified = false;
  bool outOfScreenNotified = false;
  bool forceShowOnScreen = false;
  bool wasOnScreen = true;
  bool active = true;
  Callback EnterScreenCallback;
  Callback ExitScreenCallback;
};

class OnScreenIndicators : public Engine::Behaviour {
 public:
  using Model = std::shared_ptr<Engine::Prefab>;
  using Callback = OnScreenIndicatorTargetData::Callback;

  static constexpr int MAX_ITERATIONS = 1000;
  static constexpr float SCALE_SPEED = 0.05f;
  static constexpr float MOVE_SPEED = 0.005f;
  static constexpr float DOUBLE_SCREEN_SIZE = 2.0f;

  /// The last one created that still lives, or null.
  static OnScreenIndicators* Instance() { return s_instance.get(); }

  // Scene values.
  Model m_indicatorModel;
  bool m_rotate = false;
  bool m_clearOnScreenExit = false;
  bool m_projectDirection = false;
  bool m_scaleWithDistance = false;
  bool m_framerateIndependent = false;
  float m_edgeBuffer = 50.0f;
  float m_projectionStep = 1.0f;
  float m_maxScale = 2.0f;
  float m_minScale = 1.0f;
  bool m_showing = true;

  /// Adds the template to the list when it is new, then registers with its index.
  int AddTarget(Engine::GameObject* target, const Model& indicatorModel, bool forceShowOnScreen = false,
                Callback enterScreenCallback = {}, Callback exitScreenCallback = {});
  /// A marker from the template at that index (the default template past the list's end);
  /// returns the entry's id. The same object may be registered more than once.
  int AddTarget(Engine::GameObject* target, bool forceShowOnScreen = false, int indicatorModelIndex = 0,
                Callback enterScreenCallback = {}, Callback exitScreenCallback = {});
  void RegisterIndicatorObject(const Model& indicator) { m_indicators.push_back(indicator); }
  /// The first entry of that target goes, with its marker.
  void RemoveTarget(const Engine::GameObject* target);
  void ClearAllTargets();
  void SetTargetCamera(Engine::Camera* newTargetCamera) { m_targetCamera = newTargetCamera; }
  void Show() { m_showing = true; }
  void Hide() { m_showing = false; }
  /// Sets `active` of the entry at that list position; out of range is ignored.
  void ToggleIndicator(int indicatorIndex, bool isActive = false);
  /// The list position of the entry with that id, or -1.
  int GetIndicatorIndex(int uniqueID) const;

  const std::vector<OnScreenIndicatorTargetData>& TargetData() const { return m_targetData; }
  const std::vector<Model>& Indicators() const { return m_indicators; }
  float MoveSpeedScaled() const { return m_moveSpeedScaled; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Reflect(Engine::TypeBuilder<OnScreenIndicators>& t);

 private:
  OnScreenIndicatorTargetData* Entry(int32_t uniqueId);
  void Position(int32_t uniqueId);
  /// Runs an enter or exit callback; false when its entry or target is gone afterwards.
  bool Notify(int32_t uniqueId, Callback callback);
  void Place(OnScreenIndicatorTargetData& data, const Engine::Camera& camera, Engine::Vector3 p, bool offScreen);
  /// Drops the entries whose target was destroyed without being removed.
  void DropDestroyedTargets();

  static inline Engine::Ref<OnScreenIndicators> s_instance;

  float m_moveSpeedScaled = 0.0f;
  std::vector<OnScreenIndicatorTargetData> m_targetData;
  std::vector<Model> m_indicators;
  Engine::Ref<Engine::Camera> m_targetCamera;
  int32_t m_nextId = 0;
};

/// Where an indicator is pinned along one axis: the screen coordinate scaled to the area and
/// kept `buffer` units from both edges, relative to the area's centre. An area narrower than
/// two buffers pins to its centre.
/// The first of `maxSteps` steps along a line from `start` whose point the camera sees on
/// screen (1 for the first step), or none.
std::optional<int> FirstStepOnScreen(const Engine::Camera& camera, Engine::Vector3 start, Engine::Vector3 step, int maxSteps);

float PinToArea(float screenCoordinate, float screenSize, float areaSize, float buffer);

}  // namespace TQUserInterface
