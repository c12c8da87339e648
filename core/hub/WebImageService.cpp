/*
 * Queues image requests and reports each one still pending as failed on the next Tick; Cancel
 * drops every request sharing a key, without a callback.
 */
#include "core/hub/WebImageService.h"

namespace TQCore {

void WebImageService::Request(const std::string& url, Done, Failed failed, Progress, const std::string& cancelKey, float) {
  m_pending.push_back({url, cancelKey, std::move(failed)});
}

void WebImageService::Cancel(const std::string& cancelKey) {
  std::erase_if(m_pending, [&](const Pending& p) { return p.key == cancelKey; });
}

void WebImageService::Tick() {
  // Taking the list out first lets a failure callback call Request safely; the new entry waits for
  // the next Tick.
  auto due = std::move(m_pending);
  m_pending.clear();
  for (auto& p : due)
    if (p.failed) p.failed(p.url, "image downloads are not available in this build");
}

}  // namespace TQCore
