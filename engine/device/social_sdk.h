#pragma once
// The social network's SDK: initialise with a completion handler, ask whether it is
// initialised, report an app activation. A desktop has no such SDK, so the stand-in in use by
// default completes its initialisation at once and reports itself "not initialised".

#include <functional>
#include <memory>

namespace Engine::SocialSdk {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
};

/// The backend in use.
Backend& Get();
/// Installs `backend` (tests); null puts the desktop stand-in back.
void SetBackend(std::unique_ptr<Backend> backend);

}  // namespace Engine::SocialSdk
