#pragma once
// The controller of the results-area scene: it is handed the rivals and the player.

#include <vector>

namespace TQGameplay {

template <typename T>
class ITournamentResultsArea {
 public:
  virtual ~ITournamentResultsArea() = default;
  virtual void HandleNonPlayerObjects(const std::vector<T>& objects) = 0;
  virtual void HandlePlayerObject(const T& player) = 0;
};

}  // namespace TQGameplay
