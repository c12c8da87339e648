#pragma once
// Channel numbers are positions in the mixer's group list (master, music, effects); any
// other number, the one-shot number included, plays a clip once at the world origin.

namespace TQAudio {

inline constexpr int CHANNEL_ONESHOT = -1;
inline constexpr int CHANNEL_MASTER = 0;
inline constexpr int CHANNEL_MUSIC = 1;
inline constexpr int CHANNEL_SFX = 2;

}  // namespace TQAudio
