#pragma once
// HTTPS requests through libcurl's multi interface. Nothing here waits on the network: a
// request is started, and Poll (once a frame, on the main thread) moves every transfer on
// and reports the finished ones through their callbacks.
//
// Only https is spoken, redirects included; the peer's certificate and host name are always
// verified; every transfer has a connect timeout, a total timeout and a cap on the answer.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/loop/application.h"

namespace Engine::Net {

struct HttpSettings {
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 30'000;
  /// Larger answers fail (1 MiB).
  size_t maxResponseBytes = size_t{1} << 20;
  long maxRedirects = 5;
  /// A PEM file of certificate authorities to trust instead of the system's (empty: the system's).
  std::filesystem::path caBundle;
};

struct HttpResponse {
  /// The transfer completed with a status below 400 and an answer within the cap.
  bool ok = false;
  /// The HTTP status (0 when no answer came).
  long status = 0;
  std::string body;
  /// What went wrong, when not ok.
  std::string error;
};

using RequestId = uint64_t;

class HttpClient : public EngineSystem {
 public:
  using Done = std::function<void(const HttpResponse&)>;

  HttpClient();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a POST of `body` with the given header lines ("Name: value"). `done` runs from a
  /// later Poll, never inside this call, even when the request is refused at once.
  RequestId Post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                 const HttpSettings& settings, Done done);
  /// Drops the request; its callback never runs. Unknown ids are ignored.
  void Cancel(RequestId id);
  /// Moves every transfer on without waiting and runs the callbacks of those that ended.
  void Poll();
  size_t activeCount() const { return m_transfers.size() + m_refused.size(); }

  void PollEvents() override { Poll(); }
  void OnQuit() override;

 private:
  struct Transfer;
  void Finish(Transfer& t, int curlCode, HttpResponse& out);

  [[maybe_unused]] void* m_multi = nullptr;  // libcurl's multi handle; the browser build has none
  RequestId m_nextId = 1;
  std::map<RequestId, std::unique_ptr<Transfer>> m_transfers;
  struct Refused {
    RequestId id;
    Done done;
    std::string error;
  };
  std::vector<Refused> m_refused;
  bool m_inPoll = false;
  std::set<RequestId> m_cancelledInPoll;
};

/// The scheme of `url` in lower case ("https"), or empty when it is not a URL.
std::string UrlScheme(const std::string& url);

}  // namespace Engine::Net
