/*
 * Keeps a marker for each target and, every late update, puts it over the target or pins it to the
 * edge of the area. LateUpdate drops entries whose target is gone, then calls Position for each
 * id; Position decides whether the target is on screen, runs the enter and exit callbacks and
 * passes the point to Place, which moves, turns, scales and shows the marker. Entries sit in a
 * vector whose indices shift on removal, so the unique id is the lasting handle and is looked up
 * again after each callback.
 */
#include "ui/OnScreenIndicators.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/ui/rect_transform.h"

namespace TQUserInterface {

namespace {

using Engine::Vector2;
using Engine::Vector3;

bool OffScreen(Vector3 viewport) {
  // A point behind the camera projects mirrored onto the view: it is never on screen.
  return viewport.z < 0.0f || viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f;
}

/// The screen point to pin a marker to: behind the camera, the mirrored projection is turned
/// back and pushed past the screen's edge, so the marker sits on the edge on the target's side.
Vector2 PinnedScreenPoint(const Engine::Camera& camera, Vector3 world, Vector2 screen) {
  Vector3 s = camera.WorldToScreenPoint(world);
  if (s.z >= 0.0f) return {s.x, s.y};
  Vector2 centre = screen * 0.5f;
  // On a 1000 by 500 screen, a mirrored point at (600, 250) gives (-100, 0), and the result is
  // (-5500, 250), which PinToArea later clamps to the left edge.
  Vector2 away = centre - Vector2{s.x, s.y};
  // A target straight behind the camera projects onto the centre and has no direction to
  // normalise, so down is chosen.
  if (away.sqrMagnitude() < 1e-6f) away = {0.0f, -1.0f};
  float reach = (screen.x + screen.y) * 4.0f;
  return centre + away.normalized() * reach;
}

}  // namespace

std::optional<int> FirstStepOnScreen(const Engine::Camera& camera, Vector3 start, Vector3 step, int maxSteps) {
  // In view space the screen is the pyramid |x| <= z tan(h) aspect, |y| <= z tan(h), z > 0, and
  // the stepped points are start + k step: each side bounds k linearly, so the steps on screen
  // form one run [lo, hi]. The candidate is then checked with the camera's own projection.
  Engine::Matrix4x4 toView = camera.worldToCameraMatrix();
  Vector3 v0 = toView.MultiplyPoint3x4(start);
  // Subtracting two transformed points cancels the camera's translation and leaves the step as a
  // pure direction.
  Vector3 d = toView.MultiplyPoint3x4(start + step) - v0;
  // The field of view is a full vertical angle in degrees: halved, then turned into radians.
  float tanY = std::tan(camera.fieldOfView * 0.5f * 0.017453292f), tanX = tanY * camera.aspect();
  // Counting from 1 leaves the start point itself out of the search.
  double lo = 1.0, hi = static_cast<double>(maxSteps);
  // Dividing by a negative b turns the inequality round, so it lowers hi where a positive b raises
  // lo. For a = -6 and b = 2, k must be at least 3.
  auto bound = [&](double a, double b) {  // a + b k >= 0
    if (b == 0.0) {
      if (a < 0.0) hi = lo - 1.0;
    } else if (b > 0.0) {
      lo = std::max(lo, -a / b);
    } else {
      hi = std::min(hi, -a / b);
    }
  };
  bound(v0.z, d.z);
  bound(tanX * v0.z - v0.x, tanX * d.z - d.x);
  bound(tanX * v0.z + v0.x, tanX * d.z + d.x);
  bound(tanY * v0.z - v0.y, tanY * d.z - d.y);
  bound(tanY * v0.z + v0.y, tanY * d.z + d.y);
  // The one step of slack lets through a run that rounding has only just emptied; the projection
  // test below has the last word.
  if (lo > hi + 1.0) return std::nullopt;
  int first = static_cast<int>(std::ceil(lo));
  // Tries the neighbours too, in rising order, in case rounding moved the bound: a lo of 3.2 gives
  // 4, so 3, 4 and 5 are tested within 1 to maxSteps.
  for (int k = std::max(1, first - 1); k <= std::min(maxSteps, first + 1); ++k)
    if (!OffScreen(camera.WorldToViewportPoint(start + step * static_cast<float>(k)))) return k;
  return std::nullopt;
}

// Scales a screen coordinate to the area, keeps it `buffer` away from both ends and returns it
// measured from the centre. With 1900 on a 1920 screen, an area of 960 and a buffer of 20, 950 is
// clamped to 940 and the result is 460.
float PinToArea(float screenCoordinate, float screenSize, float areaSize, float buffer) {
  float scaled = screenSize > 0.0f ? screenCoordinate * (areaSize / screenSize) : areaSize * 0.5f;
  float low = buffer, high = areaSize - buffer;
  // A buffer over half the area puts low above high, which std::clamp does not allow, so the
  // centre is used.
  float pinned = low <= high ? std::clamp(scaled, low, high) : areaSize * 0.5f;
  return pinned - areaSize * 0.5f;
}

void OnScreenIndicators::Awake() {
  s_instance = this;
  float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
  m_moveSpeedScaled = std::sqrt(w * w + h * h) * MOVE_SPEED;
  // Goes to the front so that index 0 means the default model, even if the list already holds
  // others.
  m_indicators.insert(m_indicators.begin(), m_indicatorModel);
  m_targetCamera = Engine::Camera::main();
}

void OnScreenIndicators::OnDestroy() {
  // Another instance may have registered since; its registration must survive this one's end.
  if (s_instance.get() == this) s_instance.reset();
}

int OnScreenIndicators::AddTarget(Engine::GameObject* target, const Model& indicatorModel, bool forceShowOnScreen,
                                  Callback enterScreenCallback, Callback exitScreenCallback) {
  // An equal model is reused, so repeated calls with the same one do not lengthen the list.
  auto it = std::find(m_indicators.begin(), m_indicators.end(), indicatorModel);
  if (it == m_indicators.end()) {
    m_indicators.push_back(indicatorModel);
    it = m_indicators.end() - 1;
  }
  return AddTarget(target, forceShowOnScreen, static_cast<int>(it - m_indicators.begin()), std::move(enterScreenCallback),
                   std::move(exitScreenCallback));
}

int OnScreenIndicators::AddTarget(Engine::GameObject* target, bool forceShowOnScreen, int indicatorModelIndex,
                                  Callback enterScreenCallback, Callback exitScreenCallback) {
  // An index outside the list falls back to the default model.
  const Model& model = indicatorModelIndex >= 0 && static_cast<size_t>(indicatorModelIndex) < m_indicators.size()
                           ? m_indicators[static_cast<size_t>(indicatorModelIndex)]
                           : m_indicatorModel;
  OnScreenIndicatorTargetData data;
  data.target = target;
  // Without a model the entry has no marker, yet it is still tracked and its callbacks still run.
  data.indicator = model ? Engine::Instantiate(*model, transform()) : nullptr;
  data.uniqueId = m_nextId++;
  data.forceShowOnScreen = forceShowOnScreen;
  data.EnterScreenCallback = std::move(enterScreenCallback);
  data.ExitScreenCallback = std::move(exitScreenCallback);
  m_targetData.push_back(std::move(data));
  return m_targetData.back().uniqueId;
}

void OnScreenIndicators::RemoveTarget(const Engine::GameObject* target) {
  // Only the first match goes, so a target added twice needs two calls. The extra test of `target`
  // keeps a null argument from matching an entry whose own target reads as null.
  auto it = std::find_if(m_targetData.begin(), m_targetData.end(),
                         [&](const OnScreenIndicatorTargetData& d) { return d.target.get() == target && target; });
  if (it == m_targetData.end()) return;
  if (it->indicator) Engine::Destroy(it->indicator.get());
  m_targetData.erase(it);
}

void OnScreenIndicators::ClearAllTargets() {
  for (auto& d : m_targetData)
    if (d.indicator) Engine::Destroy(d.indicator.get());
  m_targetData.clear();
}

// Takes a position in the list, not an id; GetIndicatorIndex converts, and its answer holds only
// until an earlier entry is removed. The marker itself changes when Place next shows it.
void OnScreenIndicators::ToggleIndicator(int indicatorIndex, bool isActive) {
  if (indicatorIndex < 0 || static_cast<size_t>(indicatorIndex) >= m_targetData.size()) return;
  m_targetData[static_cast<size_t>(indicatorIndex)].active = isActive;
}

int OnScreenIndicators::GetIndicatorIndex(int uniqueID) const {
  for (size_t i = 0; i < m_targetData.size(); ++i)
    if (m_targetData[i].uniqueId == uniqueID) return static_cast<int>(i);
  return -1;
}

void OnScreenIndicators::DropDestroyedTargets() {
  std::erase_if(m_targetData, [](const OnScreenIndicatorTargetData& d) {
    if (d.target) return false;
    if (d.indicator) Engine::Destroy(d.indicator.get());
    return true;
  });
}

void OnScreenIndicators::LateUpdate() {
  DropDestroyedTargets();
  if (!m_showing) {
    // Position is skipped while hidden, so no enter or exit callback runs either.
    for (auto& d : m_targetData)
      if (d.indicator) d.indicator->SetActive(false);
    return;
  }
  // By id over a snapshot: a callback may add or remove entries, or destroy a target.
  std::vector<int32_t> ids;
  ids.reserve(m_targetData.size());
  for (const auto& d : m_targetData) ids.push_back(d.uniqueId);
  for (int32_t id : ids) Position(id);
}

// The pointer is good only until an entry is added or removed.
OnScreenIndicatorTargetData* OnScreenIndicators::Entry(int32_t uniqueId) {
  int i = GetIndicatorIndex(uniqueId);
  return i < 0 ? nullptr : &m_targetData[static_cast<size_t>(i)];
}

void OnScreenIndicators::Position(int32_t uniqueId) {
  Engine::Camera* camera = m_targetCamera.get();
  OnScreenIndicatorTargetData* entry = Entry(uniqueId);
  if (!camera || !entry || !entry->target) return;
  OnScreenIndicatorTargetData& data = *entry;
  Vector3 p = data.target->transform()->position();
  bool offScreen = OffScreen(camera->WorldToViewportPoint(p));
  if (offScreen) {
    if (m_projectDirection) {
      if (data.projectionCalculated) {
        p = data.projectedPosition;
      } else {
        Vector3 step = data.target->transform()->forward() * m_projectionStep;
        // Looks along the target's forward direction for the first step that is on screen. A point
        // that is found is kept until the target itself comes on screen; otherwise the farthest
        // step is used and the search runs again next frame.
        std::optional<int> k = FirstStepOnScreen(*camera, p, step, MAX_ITERATIONS);
        p += step * static_cast<float>(k.value_or(MAX_ITERATIONS));
        data.projectedPosition = p;
        data.projectionCalculated = k.has_value();
      }
    }
    // A target that starts off screen raises no exit until it has been seen. The flag is set
    // before the call because the entry may no longer exist after it.
    if (data.onScreenNotified && !data.outOfScreenNotified) {
      data.outOfScreenNotified = true;
      if (data.ExitScreenCallback && !Notify(uniqueId, data.ExitScreenCallback)) return;
    }
  } else {
    data.projectionCalculated = false;
    data.wasOnScreen = true;
    data.onceOnScreen = true;
    if (!data.onScreenNotified) {
      data.onScreenNotified = true;
      if (data.EnterScreenCallback && !Notify(uniqueId, data.EnterScreenCallback)) return;
    }
  }
  // Looked up afresh, since a callback that adds or removes targets can leave `data` dangling.
  return Place(*Entry(uniqueId), *camera, p, offScreen);
}

bool OnScreenIndicators::Notify(int32_t uniqueId, Callback callback) {
  callback();  // a copy: the entry may move or go while it runs
  OnScreenIndicatorTargetData* after = Entry(uniqueId);
  // False tells Position to stop: the callback removed the entry or its target is gone.
  return after && after->target;
}

void OnScreenIndicators::Place(OnScreenIndicatorTargetData& data, const Engine::Camera& camera, Vector3 p, bool offScreen) {
  Engine::GameObject* marker = data.indicator.get();
  if (!marker) return;
  // Off screen, a marker hides only if m_clearOnScreenExit is set and the target has been seen. On
  // screen, it shows if either that flag or the entry's forceShowOnScreen is set.
  bool hidden = offScreen ? (m_clearOnScreenExit && data.onceOnScreen) : !(data.forceShowOnScreen || m_clearOnScreenExit);
  if (hidden) {
    marker->SetActive(false);
    return;
  }

  Vector2 screen{static_cast<float>(Engine::Screen::width()), static_cast<float>(Engine::Screen::height())};
  Vector2 area = screen;
  if (Engine::Transform* parent = transform()->parent())
    if (auto* rt = dynamic_cast<Engine::RectTransform*>(parent)) area = {rt->rect().width, rt->rect().height};
  Vector2 s = PinnedScreenPoint(camera, p, screen);
  float x = PinToArea(s.x, screen.x, area.x, m_edgeBuffer);
  float y = PinToArea(s.y, screen.y, area.y, m_edgeBuffer);
  Vector3 t{x, y, 0.0f};

  Engine::Transform* mt = marker->transform();
  // The marker jumps while its target is on screen and glides once it has left. If it was hidden
  // on screen, the flag is still set, so its first placement off screen jumps too instead of
  // gliding from an old position.
  if (data.wasOnScreen) {
    mt->SetLocalPosition(t);
  } else {
    // The speed is a distance per second when frame-rate independent, else a distance per frame.
    float maxStep = m_framerateIndependent ? m_moveSpeedScaled * Engine::Time::deltaTime() : m_moveSpeedScaled;
    mt->SetLocalPosition(Vector3::MoveTowards(mt->localPosition(), t, maxStep));
  }

  if (m_rotate) {
    float lengths = std::sqrt(x * x + y * y);
    float angle = 0.0f;
    if (lengths >= 1e-15f) {
      // The angle is measured from straight up, and acos cannot tell left from right, so the right
      // side is negated: (100, 0) gives -90 and (0, -50) gives 180. The clamp stops rounding from
      // pushing the ratio past 1, where acos yields NaN.
      float cosine = std::clamp(y / lengths, -1.0f, 1.0f);
      angle = std::acos(cosine) * 57.29578f;
      if (x > 0.0f) angle = -angle;
    }
    mt->SetLocalRotation(Engine::Quaternion::Euler({0.0f, 0.0f, angle}));
  }

  if (m_scaleWithDistance) {
    // Uses the point before pinning, so the distance keeps growing after the marker has stopped at
    // the edge.
    Vector2 fromCentre = s - screen * 0.5f;
    Vector2 rel{screen.x > 0 ? fromCentre.x / screen.x : 0.0f, screen.y > 0 ? fromCentre.y / screen.y : 0.0f};
    float d = rel.magnitude();
    float q = (m_maxScale - m_minScale) * (d * DOUBLE_SCREEN_SIZE);
    // Reverses the range so that farther means smaller. With limits 0.5 and 1, a q of 0 clamps to
    // 0.5 and gives 1, while a q of 1 or more gives 0.5.
    float k = m_minScale + (m_maxScale - std::clamp(q, m_minScale, m_maxScale));
    Vector3 goal{k, k, k};
    mt->SetLocalScale(data.wasOnScreen ? goal : Vector3::MoveTowards(mt->localScale(), goal, SCALE_SPEED));
  }

  marker->SetActive(data.active);
  // Position sets this again on each frame the target is on screen.
  data.wasOnScreen = false;
}

void OnScreenIndicators::Reflect(Engine::TypeBuilder<OnScreenIndicators>& t) {
  t.Field("m_indicatorModel", &OnScreenIndicators::m_indicatorModel)
      .Field("m_rotate", &OnScreenIndicators::m_rotate)
      .Field("m_clearOnScreenExit", &OnScreenIndicators::m_clearOnScreenExit)
      .Field("m_projectDirection", &OnScreenIndicators::m_projectDirection)
      .Field("m_scaleWithDistance", &OnScreenIndicators::m_scaleWithDistance)
      .Field("m_framerateIndependent", &OnScreenIndicators::m_framerateIndependent)
      .Field("m_edgeBuffer", &OnScreenIndicators::m_edgeBuffer)
      .Field("m_projectionStep", &OnScreenIndicators::m_projectionStep)
      .Field("m_maxScale", &OnScreenIndicators::m_maxScale)
      .Field("m_minScale", &OnScreenIndicators::m_minScale)
      .Field("m_showing", &OnScreenIndicators::m_showing);
}

}  // namespace TQUserInterface
