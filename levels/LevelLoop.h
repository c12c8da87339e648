#pragma once
// Level numbers past the last authored level: the last `buffer` levels repeat in order.

#include <stdexcept>
#include <string>

namespace TQGameplay::LevelLoop {

/// Entry index for `levelIndex` in a list of `levelCount` levels. A buffer of 0 or less
/// repeats every level; a buffer larger than the list is taken as the whole list.
/// Throws std::out_of_range for an empty list.
inline int LoopedLevel(int levelIndex, int levelCount, int buffer, const std::string& listName) {
  if (levelCount <= 0) throw std::out_of_range(listName + ": the level list is empty");
  if (buffer <= 0 || buffer > levelCount) buffer = levelCount;
  if (levelIndex < levelCount) return levelIndex;
  return (levelCount - buffer) + ((levelIndex - levelCount) % buffer);
}

}  // namespace TQGameplay::LevelLoop
