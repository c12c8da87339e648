/*
 * Computes the look of the parts from the time since Play and the wheel's colour, so Pose carries
 * nothing over from frame to frame. Play resets that clock and poses at once, so the burst does
 * not wait for the first Update to take its starting look. Update then advances the clock until
 * SECONDS and destroys the object.
 */
#include "game/board/MergeBurst.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/time.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/scene/resources.h"

void MergeBurst::Play(int level, Engine::Color colour) {
  m_colour = colour;
  m_time = 0.0f;
  // When no sprite loads for the level, the badge keeps the one it has.
  if (m_badge)
    if (auto badge = Engine::Resources::Load<Engine::Sprite>("Sprites/Badge-L" + std::to_string(level))) m_badge->sprite = badge;
  Pose();
}

void MergeBurst::Update() {
  m_time += Engine::Time::deltaTime();
  if (m_time >= SECONDS) {
    Engine::Destroy(gameObject());
    return;
  }
  Pose();
}

void MergeBurst::Pose() {
  const float t = m_time;
  // Gives 1 up to `from`, 0 after `to` and a straight line between: fade(0.1, 0.45, 0.275) is 0.5.
  auto fade = [](float from, float to, float x) { return std::clamp((to - x) / (to - from), 0.0f, 1.0f); };
  if (m_flash) {
    m_flash->color = {1.0f, 1.0f, 1.0f, 0.9f * fade(0.0f, 0.22f, t)};
    const float s = 1.6f + 2.0f * t;
    m_flash->transform()->SetLocalScale({s, s, 1.0f});
  }
  if (m_ring) {
    const float s = 0.8f + 2.6f * std::sqrt(std::min(t / 0.45f, 1.0f));
    m_ring->transform()->SetLocalScale({s, s, 1.0f});
    m_ring->color = {1.0f, 0.95f, 0.75f, 0.85f * fade(0.1f, 0.45f, t)};
  }
  // Sparks fly out fast, slow in the air and fall, shrinking as they fade.
  const size_t n = m_sparks.size();
  for (size_t i = 0; i < n; ++i) {
    Engine::SpriteRenderer* spark = m_sparks[i].get();
    if (!spark) continue;
    // The i % 3 term shifts sparks by none, half or one step: of 12 sparks, numbers 1 and 2 go to
    // 45 and 90 degrees. Number 3 also goes to 90, but its speed of 3.3 against 3.0 keeps the two
    // apart.
    const float a = 6.2831853f * (static_cast<float>(i) + 0.5f * static_cast<float>(i % 3)) / static_cast<float>(n);
    const float speed = 2.4f + 0.9f * static_cast<float>(i % 4) / 3.0f;
    // The integral of a speed that decays as exp(-3.5t), so the outward travel stays below speed /
    // 3.5.
    const float travel = speed * (1.0f - std::exp(-3.5f * t)) / 3.5f;
    const Engine::Vector3 at{std::cos(a) * travel, std::sin(a) * travel - 1.6f * t * t, 0.0f};
    spark->transform()->SetLocalPosition(at);
    const float s = 0.35f * (1.0f - 0.6f * t / SECONDS);
    spark->transform()->SetLocalScale({s, s, 1.0f});
    spark->color = {std::min(1.0f, m_colour.r * 0.6f + 0.4f), std::min(1.0f, m_colour.g * 0.6f + 0.4f),
                    std::min(1.0f, m_colour.b * 0.6f + 0.4f), fade(0.3f, 0.85f, t)};
  }
  if (m_badge) {
    m_badge->transform()->SetLocalPosition({0.0f, 0.35f + 0.9f * std::min(t / 0.5f, 1.0f), -0.1f});
    // Grows from 0.6 to 1.2 in 0.15 s, where both branches meet.
    const float pop = t < 0.15f ? 0.6f + 4.0f * t : 1.2f;
    m_badge->transform()->SetLocalScale({pop * 1.6f, pop * 1.6f, 1.0f});
    m_badge->color = {1.0f, 1.0f, 1.0f, fade(0.65f, 1.0f, t)};
  }
}

void MergeBurst::Reflect(Engine::TypeBuilder<MergeBurst>& t) {
  t.Field("m_flash", &MergeBurst::m_flash).Field("m_ring", &MergeBurst::m_ring).Field("m_badge", &MergeBurst::m_badge);
  t.Field("m_sparks", &MergeBurst::m_sparks);
}
