#pragma once
// The framework's base component: it remembers the web-image requests it started so that
// they are cancelled when it is destroyed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/behaviour.h"

namespace TQCore::Utils {

class BaseBehaviour : public Engine::Behaviour {
 public:
  using ImageCallback = std::function<void(const std::string& url, const std::vector<uint8_t>& bytes)>;
  using FailedCallback = std::function<void(const std::string& url, const std::string& error)>;
  using ProgressCallback = std::function<void(float)>;

  void OnDestroy() override;

  void ImageRequest(const std::string& url, ImageCallback callback, FailedCallback failedCallback,
                    ProgressCallback progressCallback, const std::string* cancelKey, float requestTimeout);
  void CancelRequests();
  /// Cancel keys of the requests started here; null until the first one.
  const std::vector<std::string>* imageRequests() const { return m_imageRequests.get(); }

 private:
  std::unique_ptr<std::vector<std::string>> m_imageRequests;
};

/// One per singleton type: set when the application quits.
struct ApplicationQuitting {
  bool quitting = false;
};

}  // namespace TQCore::Utils
