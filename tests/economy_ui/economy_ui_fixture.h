#pragma once
// The game's root canvas with a bank and the upgrade registry, the economy's UI types, and
// stand-ins for the audio and haptics managers that log every request by the sound list's
// entry names.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/EconomyTypes.h"
#include "economy/LocalBank.h"
#include "economy/UpgradeManager.h"
#include "economy/ui/EconomyUiTypes.h"
#include "economy/ui/OfflineEarningsPopUp.h"
#include "engine/audio/audio_clip.h"
#include "motion/AnimatorHelper.h"
#include "tests/ui/ui_test_fixture.h"

namespace MillraceTest {

struct SoundRequest {
  std::string what;  // "play", "oneshot" or "stop"
  std::string clip;  // the sound list's entry name; "" for a stop
  int channel = 0;
  bool force = false;
  bool looping = false;
  uint64_t delay = 0;
  float volume = 1.0f;
  float pitch = 1.0f;
  int64_t frame = 0;
};

class SoundLog : public TQCore::AudioAccess {
 public:
  TQAudio::AudioSoundList sounds;
  std::vector<SoundRequest> requests;

  SoundLog() {
    int n = 0;
    for (auto* ref : Entries()) ref->audioClip = Engine::AudioClip::FromSamples("clip" + std::to_string(n++), 1, 44100, std::vector<float>(441, 0.1f));
  }
  std::vector<std::string> Clips() const {
    std::vector<std::string> out;
    for (const auto& r : requests)
      if (r.what != "stop") out.push_back(r.clip);
    return out;
  }
  void Play(const TQAudio::AudioClipReference& c, int channel, uint64_t delay, bool force, bool looping, Callback, float pitch) override {
    requests.push_back({"play", NameOf(c), channel, force, looping, delay, 1.0f, pitch, Engine::Time::frameCount()});
  }
  void PlayOneShot(const TQAudio::AudioClipReference& c, int channel, float volume, float pitch) override {
    requests.push_back({"oneshot", NameOf(c), channel, false, false, 0, volume, pitch, Engine::Time::frameCount()});
  }
  void Stop(int channel) override { requests.push_back({"stop", "", channel, false, false, 0, 1.0f, 1.0f, Engine::Time::frameCount()}); }
  void PlayClipAtPoint(const TQAudio::AudioClipReference&, Engine::Vector3) override {}
  void SetLooping(int, bool) override {}
  Engine::Component* GetChannel(int) override { return nullptr; }
  Engine::AudioSource GetAudioSourceForChannel(int) override { return {}; }
  void SetChannelVolume(int, float) override {}
  void SetChannelVolumeInTime(int, float, float) override {}
  void PauseChannel(int, float) override {}
  void UnpauseChannel(int, float) override {}
  bool MusicEnabled() const override { return true; }
  void SetMusicEnabled(bool) override {}
  bool SFXEnabled() const override { return true; }
  void SetSFXEnabled(bool) override {}
  const TQAudio::AudioSoundList* AudioSoundList() const override { return &sounds; }
  void HandleAdStartedShow() override {}
  void HandleAdShown(const std::string&) override {}
  void HandleAdFailedShow() override {}

 private:
  std::vector<TQAudio::AudioClipReference*> Entries() {
    return {&sounds.ButtonPositive, &sounds.ButtonNegative, &sounds.UpgradeButton, &sounds.CoinWidgetTallyUp, &sounds.CoinWidgetTallyDown};
  }
  std::string NameOf(const TQAudio::AudioClipReference& c) const {
    if (&c == &sounds.ButtonPositive) return "ButtonPositive";
    if (&c == &sounds.ButtonNegative) return "ButtonNegative";
    if (&c == &sounds.UpgradeButton) return "UpgradeButton";
    if (&c == &sounds.CoinWidgetTallyUp) return "CoinWidgetTallyUp";
    if (&c == &sounds.CoinWidgetTallyDown) return "CoinWidgetTallyDown";
    return "other";
  }
};

class HapticsLog : public TQCore::HapticsAccess {
 public:
  std::vector<HapticType> pulses;
  void Trigger(HapticType type) override { pulses.push_back(type); }
  void TriggerBurst(int, float, HapticType, bool, Callback onComplete) override {
    if (onComplete) onComplete();
  }
  bool GetSupported() const override { return true; }
  bool GetEnabled() const override { return true; }
  void SetEnabled(bool) override {}
};

class EconomyUiFixture : public UiGameFixture {
 protected:
  SoundLog sound;
  HapticsLog pulses;
  TQGameplay::LocalBank* bank = nullptr;

  void SetUp() override {
    UiGameFixture::SetUp();
    RegisterEconomyTypes(Engine::TypeRegistry::Get());
    RegisterEconomyUiTypes(Engine::TypeRegistry::Get());
    Ostrum::Instance()->SetAudio(&sound);
    Ostrum::Instance()->SetHaptics(&pulses);
    TQGameplay::OfflineEarningsPopUp::ResetIsShowing();
    bank = Engine::GameObject::Create("Bank")->AddComponent<TQGameplay::LocalBank>();
  }
  void TearDown() override {
    TQGameplay::UpgradeManager::SetOfflineEarnings(nullptr);
    UiGameFixture::TearDown();
    TQGameplay::OfflineEarningsPopUp::ResetIsShowing();
    Engine::Time::SetTimeScale(1.0f);
  }

  TQGameplay::UpgradeManager& Registry() { return *TQGameplay::UpgradeManager::Instance(); }
  void SetBalance(int64_t money) { bank->OverrideMoney(money, ""); }

  /// An upgrade definition from the fields of its asset, e.g.
  /// {"m_name": "Wheel", "m_cost": {"initialValue": 50, "increaseValue": 25}}.
  static std::shared_ptr<TQGameplay::UpgradeData> Definition(const Engine::Json& fields) {
    auto d = std::make_shared<TQGameplay::UpgradeData>();
    const Engine::TypeInfo* info = Engine::TypeRegistry::Get().Find("UpgradeData");
    Engine::ReadContext ctx;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const Engine::FieldInfo* f = info->FindField(it.key());
      if (!f) throw std::invalid_argument("UpgradeData has no field " + it.key());
      f->read(info->self(d.get()), it.value(), ctx);
    }
    return d;
  }

  /// The animator's current state on layer 0, by the names the helper knows ("" when none).
  static std::string StateOf(AnimatorHelper* helper) {
    if (!helper || !helper->GetAnimator()) return "";
    const int32_t hash = helper->GetAnimator()->GetCurrentAnimatorStateInfo(0).shortNameHash;
    auto* s = helper->GetAnimStateFromAnimationNameHash(hash);
    return s ? s->animationName : "";
  }
};

}  // namespace MillraceTest
