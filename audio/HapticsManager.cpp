/*
 * Sends haptic pulses to a backend while the device supports them and the player's switch is on.
 * Initialise sets up the backend, the support flag and the switch, and must come first, since
 * pulses are dropped without a backend. Bursts run as a routine over several frames, and
 * LateUpdate adds the pulse for touched UI elements.
 */
#include "audio/HapticsManager.h"

#include <cstring>
#include <memory>

#include "audio/HapticsDesktop.h"
#include "core/Analytics.h"
#include "core/Ostrum.h"
#include "core/hub/CoreAccess.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

namespace TQHaptics::Haptics {
namespace {

// Seeded from the game's clock: fresh in play, and the same on every headless run.
Engine::Rng ClockSeededRng() {
  // Mixes the bits of the clock with the frame count, then folds the upper half into the lower, so
  // that both halves count in the 32-bit seed.
  const double now = Engine::Time::realtimeSinceStartup();
  uint64_t bits = 0;
  std::memcpy(&bits, &now, sizeof bits);
  bits ^= static_cast<uint64_t>(Engine::Time::frameCount()) * 0x9E3779B97F4A7C15ull;
  return Engine::Rng(static_cast<int32_t>(static_cast<uint32_t>(bits ^ (bits >> 32))));
}

// Uniform in [0, 1): 24 random bits.
float Unit(Engine::Rng& rng) { return static_cast<float>(rng.NextUInt() >> 8) * (1.0f / 16777216.0f); }

}  // namespace

void HapticsManager::Initialise() { Initialise(std::make_unique<HapticsDesktop>()); }

void HapticsManager::Initialise(std::unique_ptr<HapticsBase> backend) {
  m_haptics = std::move(backend);
  // Asked once and kept; a later change in the device's support goes unnoticed until the next
  // Initialise.
  m_supported = m_haptics && m_haptics->IsSupported();
  auto* core = Ostrum::Core();
  // Without a settings store the switch starts on.
  m_hapticsEnabled = core && core->store() ? core->GetBool(HAPTIC_ENABLED_KEY, true) : true;
}

void HapticsManager::SetHapticsEnable(bool enableHaptics) {
  m_hapticsEnabled = enableHaptics;
  if (auto* core = Ostrum::Core(); core && core->store()) core->SetBool(HAPTIC_ENABLED_KEY, enableHaptics);
  if (auto* analytics = Ostrum::Analytics()) {
    using Interaction = TQCore::Analytics::PlayerInteractionEvent;
    analytics->AddEvent(std::make_shared<Interaction>("Haptics", "TOGGLED", Interaction::TOGGLED, enableHaptics ? 1 : 0));
  }
}

void HapticsManager::Trigger(HapticType type) {
  if (CanTrigger()) m_haptics->Trigger(static_cast<int>(type));
}

void HapticsManager::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                                  bool useRealTime, Callback onComplete) {
  StartCoroutine(PlayBurstSequence(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime, std::move(onComplete)));
}

Engine::Routine HapticsManager::PlayBurstSequence(int hapticBurstAmount, float timeBetweenHaptics, HapticType hapticType,
                                                  bool useRealTime, Callback onComplete) {
  Engine::Rng rng = ClockSeededRng();
  for (int i = 0; i < hapticBurstAmount; ++i) {
    if (CanTrigger()) m_haptics->Trigger(static_cast<int>(hapticType));
    // A gap of 0.1 and a random value of 0.5 wait 0.05 seconds. The default 15 pulses therefore
    // wait about 0.75 seconds in total on average, apart from frame rounding.
    const float wait = timeBetweenHaptics * Unit(rng);
    if (useRealTime) co_await Engine::WaitForSecondsRealtime(wait);
    else co_await Engine::WaitForSeconds(wait);
  }
  if (onComplete) onComplete();
}

void HapticsManager::LateUpdate() {
  if (!m_hapticsEnabled || !Engine::Input::GetMouseButtonDown(0)) return;
  Engine::EventSystem* events = Engine::EventSystem::current();
  Engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
  // The selection can be empty or something that is not a control, so both are ruled out before
  // the tag is looked at.
  if (!selected || !selected->GetComponent<Engine::Selectable>() || selected->CompareTag(DONT_TRIGGER_HAPTIC_TAG)) return;
  // Goes through the hub, so the pulse comes from the registered manager, whose Trigger applies
  // its own conditions.
  if (auto* haptics = Ostrum::Haptics()) haptics->Trigger(HapticType::SELECTION);
}

void HapticsManager::OnDestroy() {
  // Clears the hub's pointer only if it is this manager, so that a successor stays registered.
  if (Ostrum::Instance() && Ostrum::Haptics() == this) Ostrum::Instance()->SetHaptics(nullptr);
  BaseBehaviour::OnDestroy();
}

}  // namespace TQHaptics::Haptics
