/*
 * Holds one clip reference per named sound and describes each of them to the engine's type system
 * by name. The audio manager hands the list out through its delegate, and callers pass an entry on
 * to its play functions. An entry without a clip is silent there, as those functions return at
 * once.
 */
#pragma once
// The game's named sounds, one configuration asset ({"type": "AudioSoundList", ...}).

#include "audio/api/AudioClipReference.h"
#include "engine/object/asset.h"

namespace TQAudio {

class AudioSoundList : public Engine::ScriptableAsset {
 public:
  AudioClipReference Example;
  AudioClipReference ButtonPositive;
  AudioClipReference ButtonNegative;
  AudioClipReference AutoButton;
  AudioClipReference MusicMain;
  AudioClipReference MusicMenu;
  AudioClipReference UpgradeButton;
  AudioClipReference Talk;
  AudioClipReference NewRecord;
  AudioClipReference PrizeBoxCoins;
  AudioClipReference PrizeBoxTopReward;
  AudioClipReference PrizeBoxKeyUnlocked;
  AudioClipReference ProgressRewardTargetHit;
  AudioClipReference CoinWidgetTallyUp;
  AudioClipReference CoinWidgetTallyDown;

  // Pairs each field's name in the asset with its member. A new sound needs both the member above
  // and a line here, since a member left out is not described to the engine. Renaming a string
  // also changes the name that existing assets must use.
  static void Reflect(Engine::TypeBuilder<AudioSoundList>& t) {
    t.Field("Example", &AudioSoundList::Example)
        .Field("ButtonPositive", &AudioSoundList::ButtonPositive)
        .Field("ButtonNegative", &AudioSoundList::ButtonNegative)
        .Field("AutoButton", &AudioSoundList::AutoButton)
        .Field("MusicMain", &AudioSoundList::MusicMain)
        .Field("MusicMenu", &AudioSoundList::MusicMenu)
        .Field("UpgradeButton", &AudioSoundList::UpgradeButton)
        .Field("Talk", &AudioSoundList::Talk)
        .Field("NewRecord", &AudioSoundList::NewRecord)
        .Field("PrizeBoxCoins", &AudioSoundList::PrizeBoxCoins)
        .Field("PrizeBoxTopReward", &AudioSoundList::PrizeBoxTopReward)
        .Field("PrizeBoxKeyUnlocked", &AudioSoundList::PrizeBoxKeyUnlocked)
        .Field("ProgressRewardTargetHit", &AudioSoundList::ProgressRewardTargetHit)
        .Field("CoinWidgetTallyUp", &AudioSoundList::CoinWidgetTallyUp)
        .Field("CoinWidgetTallyDown", &AudioSoundList::CoinWidgetTallyDown);
  }
};

}  // namespace TQAudio
