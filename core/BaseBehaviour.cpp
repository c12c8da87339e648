/*
 * Forwards image requests to the hub's web-image service and collects their cancel keys, so that
 * OnDestroy can cancel them together. A request without a key is not remembered, so CancelRequests
 * does not reach it.
 */
#include "core/BaseBehaviour.h"

#include "core/Ostrum.h"
#include "core/hub/WebImageService.h"

namespace TQCore::Utils {

void BaseBehaviour::OnDestroy() { CancelRequests(); }

void BaseBehaviour::ImageRequest(const std::string& url, ImageCallback callback, FailedCallback failedCallback,
                                 ProgressCallback progressCallback, const std::string* cancelKey, float requestTimeout) {
  if (cancelKey) {
    if (!m_imageRequests) m_imageRequests = std::make_unique<std::vector<std::string>>();
    m_imageRequests->push_back(*cancelKey);
  }
  if (auto* svc = Ostrum::WebImages())
    svc->Request(url, std::move(callback), std::move(failedCallback), std::move(progressCallback),
                 cancelKey ? *cancelKey : std::string(), requestTimeout);
}

void BaseBehaviour::CancelRequests() {
  if (!m_imageRequests) return;
  if (auto* svc = Ostrum::WebImages())
    for (const auto& key : *m_imageRequests) svc->Cancel(key);
  // The list is emptied but not freed, so imageRequests() stays non-null after the first keyed
  // request.
  m_imageRequests->clear();
}

}  // namespace TQCore::Utils
