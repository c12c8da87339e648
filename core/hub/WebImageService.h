#pragma once
// Downloads of web images, by cancel key.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TQCore {

/// This build makes no downloads: a request that is not cancelled fails on the next frame with
/// a message saying so.
class WebImageService {
 public:
  using Done = std::function<void(const std::string& url, const std::vector<uint8_t>& bytes)>;
  using Failed = std::function<void(const std::string& url, const std::string& error)>;
  using Progress = std::function<void(float)>;
  void Request(const std::string& url, Done done, Failed failed, Progress progress, const std::string& cancelKey, float timeout);
  void Cancel(const std::string& cancelKey);
  void Tick();
  size_t pendingCount() const { return m_pending.size(); }

 private:
  struct Pending {
    std::string url, key;
    Failed failed;
  };
  std::vector<Pending> m_pending;
};

}  // namespace TQCore
