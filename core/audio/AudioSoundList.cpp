/*
 * Ties each clip reference of the list to a text key, so that the type registry can reach the
 * members by name instead of by position. It runs no audio code and only passes member pointers to
 * the builder.
 */
#include "core/audio/AudioSoundList.h"

#include "engine/object/type_registry.h"

namespace TQAudio {

void AudioSoundList::Reflect(Engine::TypeBuilder<AudioSoundList>& t) {
  // Each key repeats its member's spelling. A new sound needs both a member in the header and an
  // entry in this chain.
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

}  // namespace TQAudio
