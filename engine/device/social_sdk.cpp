/*
 * Owns the backend in use, by default one that finishes Init at once and stays uninitialised.
 */
#include "engine/device/social_sdk.h"

#include <utility>

#include "engine/base/log.h"

namespace Engine::SocialSdk {

namespace {

class DesktopStandIn : public Backend {
 public:
  void Init(std::function<void()> onInitComplete) override {
    Log::Info("social SDK: not initialised (this platform has none); no app activations are reported");
    if (onInitComplete) onInitComplete();
  }
  bool IsInitialized() const override { return false; }
  void ActivateApp() override {}
};

// Built on first call, so start-up code in other files can use it too.
std::unique_ptr<Backend>& Current() {
  static std::unique_ptr<Backend> s_backend = std::make_unique<DesktopStandIn>();
  return s_backend;
}

}  // namespace

Backend& Get() { return *Current(); }

void SetBackend(std::unique_ptr<Backend> backend) {
  // The previous backend is destroyed here, so references from an earlier Get dangle.
  Current() = backend ? std::move(backend) : std::make_unique<DesktopStandIn>();
}

}  // namespace Engine::SocialSdk
