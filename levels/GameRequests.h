#pragma once
// Server-side level records. The local level source produces none of them.

#include <string>
#include <vector>

namespace TQGameplay {

struct GameRequests {
  struct Level {
    std::string category;
    std::string levelType;
    std::string clientID;
    std::vector<std::string> stageIDs;
  };
  struct LevelOrder {
    std::vector<std::string> orderedLevelIDs;
  };
};

}  // namespace TQGameplay
