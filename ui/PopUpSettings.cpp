/*
 * Drives the switches and buttons of a pop-up from the state the audio and haptics managers hold.
 * Start puts both sliders in their resting position; the press handlers flip a manager's setting,
 * read it back and slide the switch to the result. m_shownSFX remembers what the sound slider last
 * showed, and Update compares it with the manager each frame to catch changes made elsewhere. A
 * missing manager is tolerated throughout.
 */
#include "ui/PopUpSettings.h"

#include "core/Ostrum.h"
#include "core/Tarquel.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/AudioChannelNumbers.h"
#include "core/audio/AudioSoundList.h"
#include "core/audio/HapticsAccess.h"
#include "engine/object/type_registry.h"

namespace TQUserInterface {

void PopUpSettings::PlayButtonSound(bool positive) {
  TQCore::AudioAccess* audio = Ostrum::Audio();
  const TQAudio::AudioSoundList* sounds = audio ? audio->AudioSoundList() : nullptr;
  if (!sounds) return;
  audio->Play(positive ? sounds->ButtonPositive : sounds->ButtonNegative, TQAudio::CHANNEL_SFX, 0, true, false, {}, 1.0f);
}

void PopUpSettings::Start() {
  TQCore::AudioAccess* audio = Ostrum::Audio();
  // Without an audio manager the switch rests at on.
  m_shownSFX = !audio || audio->SFXEnabled();
  if (m_soundToggle) m_soundToggle->PlayAnimation(m_shownSFX ? ANIM_ON : ANIM_OFF);

  TQCore::HapticsAccess* haptics = Ostrum::Haptics();
  bool supported = haptics && haptics->GetSupported();
  // The group is switched before the toggle is tested, because a toggle inside a hidden group is
  // not active in the hierarchy and PlayAnimation would ignore it.
  if (m_hapticToggleGroup) m_hapticToggleGroup->SetActive(supported);
  if (m_hapticToggle && m_hapticToggle->gameObject()->activeInHierarchy())
    m_hapticToggle->PlayAnimation(haptics && haptics->GetEnabled() ? ANIM_ON : ANIM_OFF);

  if (m_feedbackButton) m_feedbackButton->SetActive(false);
  if (m_privacyPolicyButton) m_privacyPolicyButton->SetActive(false);

  PlayButtonSound(true);
}

void PopUpSettings::OnSoundTogglePressed() {
  TQCore::AudioAccess* audio = Ostrum::Audio();
  if (!audio) return;
  audio->SetSFXEnabled(!audio->SFXEnabled());
  bool on = audio->SFXEnabled();
  // Recorded here so that the next Update finds no difference and does not start the same slide
  // again.
  m_shownSFX = on;
  if (m_soundToggle) m_soundToggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
  PlayButtonSound(on);
}

void PopUpSettings::Update() {
  TQCore::AudioAccess* audio = Ostrum::Audio();
  if (!audio || audio->SFXEnabled() == m_shownSFX) return;
  m_shownSFX = audio->SFXEnabled();
  if (m_soundToggle) m_soundToggle->PlayAnimation(m_shownSFX ? ANIM_SLIDEON : ANIM_SLIDEOFF);
}

void PopUpSettings::OnHapticTogglePressed() {
  TQCore::HapticsAccess* haptics = Ostrum::Haptics();
  if (!haptics) return;
  haptics->SetEnabled(!haptics->GetEnabled());
  // Read back rather than assumed, so the slider shows what the manager accepted. Update does not
  // watch this setting.
  bool on = haptics->GetEnabled();
  if (m_hapticToggle) m_hapticToggle->PlayAnimation(on ? ANIM_SLIDEON : ANIM_SLIDEOFF);
  PlayButtonSound(on);
}

void PopUpSettings::OnClosePressed() {
  // PlayButtonSound is static and uses no member, so it can follow the closing.
  Close(true);
  // Forced, so the clip starts again on the effects channel.
  PlayButtonSound(false);
}

void PopUpSettings::OnEmailPressed() {
  bool connected = !Tarquel::IsInAirplaneMode();
  if (!connected) Tarquel::ShowPopUpInfo({});
  PlayButtonSound(connected);
}

void PopUpSettings::Reflect(Engine::TypeBuilder<PopUpSettings>& t) {
  t.Field("m_soundToggle", &PopUpSettings::m_soundToggle)
      .Field("m_hapticToggleGroup", &PopUpSettings::m_hapticToggleGroup)
      .Field("m_hapticToggle", &PopUpSettings::m_hapticToggle)
      .Field("m_feedbackButton", &PopUpSettings::m_feedbackButton)
      .Field("m_privacyPolicyButton", &PopUpSettings::m_privacyPolicyButton);
}

void SettingsButton::OnPress() { TQCore::UI::PopUpBase::ShowPopup<PopUpSettings>(PopUpSettings::PREFAB_NAME); }

}  // namespace TQUserInterface
