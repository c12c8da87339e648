/*
 * Holds one clip reference per named sound as plain public members, with no playing logic of its
 * own. Reflect exposes them by key to the type registry.
 */
#pragma once
// The game's named sounds, one configuration asset ({"type": "AudioSoundList", ...}).

#include "core/audio/AudioClipReference.h"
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

  // Static because it describes the type, not one list; it needs no instance to run.
  static void Reflect(Engine::TypeBuilder<AudioSoundList>& t);
};

}  // namespace TQAudio
