#pragma once
// The information pop-up: shows a body text and calls back when closed.

#include <functional>
#include <string>

namespace TQCore {

/// The UI installs a real pop-up; until then the text goes to the log and the callback runs at
/// once.
class InfoPopUpService {
 public:
  virtual ~InfoPopUpService() = default;
  virtual void Show(std::function<void()> closedCallback, const std::string& overrideBodyText);
};

}  // namespace TQCore
