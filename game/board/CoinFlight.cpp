/*
 * Each Launch adds three coins to one list, every coin with its own curve and an age that starts
 * at zero or below. Update ages the coins, places them along their curves and drops those that are
 * done, and a drop makes m_target swell for a moment. Start and end points both go through
 * ScreenToLocal, so they share this object's centred coordinates. OnDisable destroys the coins
 * still in flight and puts the target's scale back, so nothing carries over to the next enable.
 */
#include "game/board/CoinFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

namespace {

Engine::Ref<CoinFlight>& Enabled() {
  static Engine::Ref<CoinFlight> current;
  return current;
}

}  // namespace

CoinFlight* CoinFlight::Current() { return Enabled().get(); }

void CoinFlight::Start() {
  // A target that is already set wins over the path. If the path leads to nothing, or to something
  // that is not a RectTransform, m_target stays null and Launch sends no coins.
  if (m_target || m_targetPath.empty()) return;
  if (Engine::Transform* t = transform()->Find(m_targetPath)) m_target = Engine::Ref<Engine::RectTransform>(dynamic_cast<Engine::RectTransform*>(t));
}

void CoinFlight::OnEnable() { Enabled() = Engine::Ref<CoinFlight>(this); }

void CoinFlight::OnDisable() {
  // If another instance was enabled after this one, it is the current one by now and must stay so.
  if (Enabled().get() == this) Enabled() = {};
  for (Coin& c : m_coins)
    if (c.rect) Engine::Destroy(c.rect->gameObject());
  m_coins.clear();
  // m_targetScale holds the resting scale only while a pulse runs; at other times it may be stale,
  // so the target is left alone.
  if (m_target && m_pulse > 0.0f) m_target->SetLocalScale(m_targetScale);
  m_pulse = 0.0f;
}

Engine::Vector2 CoinFlight::ScreenToLocal(Engine::Vector3 screen) const {
  // This object spans the screen, so a screen point maps onto it linearly, from its centre.
  const auto* self = dynamic_cast<const Engine::RectTransform*>(transform());
  const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
  if (!self || w <= 0.0f || h <= 0.0f) return {0.0f, 0.0f};
  const Engine::Rect r = self->rect();
  // A point three quarters across the screen gives 0.75 - 0.5 = 0.25, which on a rect 1000 wide is
  // 250 right of the centre.
  return {(screen.x / w - 0.5f) * r.width, (screen.y / h - 0.5f) * r.height};
}

Engine::Vector2 CoinFlight::TargetPosition() const {
  if (!m_target) return {0.0f, 0.0f};
  Engine::Vector3 corners[4];
  m_target->GetWorldCorners(corners);
  // Corners 0 and 2 are taken as opposite ones, so their mean is the centre. They are used
  // directly as screen points, which needs a canvas whose world units are screen pixels.
  return ScreenToLocal((corners[0] + corners[2]) * 0.5f);
}

void CoinFlight::Launch(Engine::Vector3 worldPosition) {
  const Engine::Camera* camera = Engine::Camera::main();
  if (!camera || !m_target) return;
  const Engine::Vector2 from = ScreenToLocal(camera->WorldToScreenPoint(worldPosition));
  const Engine::Vector2 to = TargetPosition();
  for (int k = 0; k < COINS_PER_PAYOUT; ++k) {
    Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("FlyingCoin", transform());
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetSizeDelta({m_coinSize, m_coinSize});
    rect->SetAnchoredPosition(from);
    auto* image = go->AddComponent<Engine::Image>();
    image->SetSprite(m_coinSprite);
    image->SetRaycastTarget(false);
    // Hidden until its age reaches zero in Update, or the waiting coins would sit visibly at the
    // start point.
    go->SetActive(false);
    // Each coin bows out to its own side first, then sweeps up to the counter.
    const float side = static_cast<float>(k - 1) * 160.0f;
    // For k = 0, 1, 2 the sideways shift is -160, 0, 160 and the height is 80, 40 and 0 below the
    // higher end. The curve is drawn towards this point but does not pass through it.
    const Engine::Vector2 via{(from.x + to.x) * 0.5f + side, std::max(from.y, to.y) - 80.0f + static_cast<float>(k) * 40.0f};
    // The ages start at 0, -0.08 and -0.16, so the last coin lands about 0.76 s after the launch.
    m_coins.push_back({Engine::Ref<Engine::RectTransform>(rect), from, via, to, -STAGGER_SECONDS * static_cast<float>(k)});
  }
}

void CoinFlight::Update() {
  const float dt = Engine::Time::deltaTime();
  for (Coin& c : m_coins) {
    c.age += dt;
    // A coin whose object is already gone is skipped here and erased below.
    if (!c.rect) continue;
    if (c.age < 0.0f) continue;
    c.rect->gameObject()->SetActive(true);
    const float t = std::min(c.age / FLIGHT_SECONDS, 1.0f);
    // Smoothstep: slow at both ends, fastest in the middle. At t = 0.25 it gives 0.0625 * 2.5,
    // about 0.16.
    const float e = t * t * (3.0f - 2.0f * t);
    const float u = 1.0f - e;
    // A quadratic Bezier curve. The weights add up to 1; halfway they are 0.25, 0.5 and 0.25.
    c.rect->SetAnchoredPosition(c.from * (u * u) + c.via * (2.0f * u * e) + c.to * (e * e));
    const float s = 1.0f - 0.35f * e;
    c.rect->SetLocalScale({s, s, 1.0f});
  }
  // Landed coins go, and the counter's coin swells for a moment.
  const size_t before = m_coins.size();
  std::erase_if(m_coins, [](const Coin& c) {
    if (c.age < FLIGHT_SECONDS && c.rect) return false;
    if (c.rect) Engine::Destroy(c.rect->gameObject());
    return true;
  });
  if (m_target) {
    if (m_coins.size() < before) {
      // Landings are 0.08 s apart and a pulse lasts 0.18 s, so pulses overlap. Reading the scale
      // during one would take the swollen size for the resting size, and the target would grow
      // with each coin.
      if (m_pulse <= 0.0f) m_targetScale = m_target->localScale();
      m_pulse = 0.18f;
    }
    if (m_pulse > 0.0f) {
      m_pulse = std::max(0.0f, m_pulse - dt);
      // The factor peaks just under 1.162 and falls to exactly 1 when m_pulse reaches 0, so the
      // last step restores the resting scale.
      const float k = 1.0f + 0.9f * m_pulse;
      m_target->SetLocalScale({m_targetScale.x * k, m_targetScale.y * k, m_targetScale.z});
    }
  }
}

void CoinFlight::Reflect(Engine::TypeBuilder<CoinFlight>& t) {
  t.Field("m_target", &CoinFlight::m_target).Field("m_targetPath", &CoinFlight::m_targetPath);
  t.Field("m_coinSprite", &CoinFlight::m_coinSprite).Field("m_coinSize", &CoinFlight::m_coinSize);
}
