/*
 * Runs HTTPS POST requests on libcurl's multi interface without blocking the frame loop. Post
 * either adds a configured handle to the multi handle or queues a refusal, and both outcomes reach
 * the caller from a later Poll. Poll advances the transfers, lets Finish turn the ended ones into
 * responses, and runs the callbacks last. A Transfer owns the handles and buffers that libcurl
 * points to, so an added handle is taken out of the multi handle before its Transfer is destroyed.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "engine/base/log.h"

namespace Engine::Net {

namespace {

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

/// The hosts no proxy is used for: the environment's list plus loopback, so that a request to
/// this machine never leaves it through a proxy.
const std::string& NoProxyList() {
  static const std::string s_list = [] {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"})
      if (const char* v = std::getenv(name); v && *v) return list + "," + v;
    return list;
  }();
  return s_list;
}

void GlobalInit() {
  static std::once_flag s_once;
  std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// libcurl holds raw pointers to this object, its body and its error text, so it must keep its
// address while the transfer runs; the map therefore stores it by unique_ptr.
struct HttpClient::Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string requestBody;
  std::string answer;
  size_t cap = 0;
  bool overCap = false;
  Done done;
  char errorText[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The handle goes before the header list, which it still refers to.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  static size_t Write(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    // Tested before appending, so the answer never grows past the cap: with a cap of 100 and 90
    // bytes held, a chunk of 10 fits and one of 20 ends the transfer.
    if (t->answer.size() + n > t->cap) {
      t->overCap = true;
      return 0;  // makes libcurl end the transfer with a write error
    }
    t->answer.append(data, n);
    return n;
  }
};

// Schemes that libcurl cannot speak are still parsed, so that Post can name the one it refuses. A
// text that does not parse gives an empty string.
std::string UrlScheme(const std::string& url) {
  CURLU* u = curl_url();
  std::string scheme;
  char* part = nullptr;
  // Without CURLU_GUESS_SCHEME or a default scheme, a text without "scheme://" is refused.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
    scheme = part;
    curl_free(part);
  }
  curl_url_cleanup(u);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

HttpClient::HttpClient() {
  GlobalInit();
  m_multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  // libcurl wants the easy handles removed and cleaned up before the multi handle itself is.
  for (auto& [id, t] : m_transfers) curl_multi_remove_handle(Multi(m_multi), t->easy);
  m_transfers.clear();
  curl_multi_cleanup(Multi(m_multi));
}

RequestId HttpClient::Post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                           const HttpSettings& settings, Done done) {
  // A refused request uses up an id too, so it can be cancelled like any other before the next
  // Poll.
  RequestId id = m_nextId++;
  std::string scheme = UrlScheme(url);
  if (scheme != "https") {
    // The address itself is not repeated: it may carry a key in its query.
    m_refused.push_back({id, std::move(done),
                         scheme.empty() ? std::string("not a URL (it should start with https://)")
                                        : "only https URLs are accepted, not " + scheme});
    return id;
  }

  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->easy = curl_easy_init();
  t->requestBody = body;
  t->cap = settings.maxResponseBytes;
  t->done = std::move(done);
  for (const auto& h : headers) t->headers = curl_slist_append(t->headers, h.c_str());

  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_NOPROXY, NoProxyList().c_str());
  // Without this limit a redirect could lead the request from https to another protocol.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings.maxRedirects);
  // libcurl's defaults, spelled out: the peer's chain and its host name are checked.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings.caBundle.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
  // Stops early when the server announces too large a size; Transfer::Write covers answers whose
  // size is not announced.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxResponseBytes));
  // Timeouts must not use signals: the game has other threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_POST, 1L);
  // libcurl does not copy the body, so this must point to the Transfer's own string and not to the
  // caller's. The explicit size lets a body contain zero bytes.
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.c_str());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  // Lets Poll get from a finished handle back to its Transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());

  CURLMcode added = curl_multi_add_handle(Multi(m_multi), e);
  if (added != CURLM_OK) {
    // The handle was not added, so the Transfer is simply freed on return; only its callback lives
    // on in the refused list.
    m_refused.push_back({id, std::move(t->done), std::string("the request cannot start: ") + curl_multi_strerror(added)});
    return id;
  }
  m_transfers.emplace(id, std::move(t));
  return id;
}

void HttpClient::Cancel(RequestId id) {
  // A request that has already ended sits in Poll's local list, out of reach of the lookups below,
  // so its id is noted for Poll to skip.
  if (m_inPoll) m_cancelledInPoll.insert(id);
  auto it = m_transfers.find(id);
  if (it != m_transfers.end()) {
    curl_multi_remove_handle(Multi(m_multi), it->second->easy);
    m_transfers.erase(it);
  }
  std::erase_if(m_refused, [id](const Refused& r) { return r.id == id; });
}

// The status is read first, so it is filled in for failures too. The cap is tested before the
// general error because libcurl reports Write's refusal only as a write error. Status 399 still
// counts as ok, 400 does not, and a failed response carries no body.
void HttpClient::Finish(Transfer& t, int curlCode, HttpResponse& out) {
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &out.status);
  auto code = static_cast<CURLcode>(curlCode);
  if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
    out.error = "the answer is larger than " + std::to_string(t.cap) + " bytes";
  } else if (code != CURLE_OK) {
    out.error = curl_easy_strerror(code);
    if (t.errorText[0] != '\0') out.error += std::string(": ") + t.errorText;
  } else if (out.status >= 400) {
    out.error = "HTTP status " + std::to_string(out.status);
  } else {
    out.ok = true;
    out.body = std::move(t.answer);
  }
}

void HttpClient::Poll() {
  struct Ended {
    RequestId id;
    Done done;
    HttpResponse response;
  };
  std::vector<Ended> ended;
  // The refusals are moved out before any callback runs, so one that a callback causes waits for
  // the next Poll.
  for (auto& r : m_refused) ended.push_back({r.id, std::move(r.done), HttpResponse{false, 0, {}, std::move(r.error)}});
  m_refused.clear();

  if (!m_transfers.empty()) {
    int running = 0;
    curl_multi_perform(Multi(m_multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(m_multi), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
      // The result must be read now: the message is no longer valid once its handle is removed.
      int code = msg->data.result;
      auto it = m_transfers.find(raw->id);
      Ended e{raw->id, std::move(raw->done), {}};
      Finish(*raw, code, e.response);
      curl_multi_remove_handle(Multi(m_multi), raw->easy);
      m_transfers.erase(it);
      ended.push_back(std::move(e));
    }
  }
  // Callbacks run last: they may start or cancel requests, also those ended in this poll.
  m_cancelledInPoll.clear();
  m_inPoll = true;
  // The loop walks a local list, so callbacks can change m_transfers and m_refused without
  // disturbing it.
  for (auto& e : ended)
    if (e.done && !m_cancelledInPoll.contains(e.id)) e.done(e.response);
  m_inPoll = false;
}

// Drops running and refused requests without calling their callbacks. The multi handle stays until
// the destructor.
void HttpClient::OnQuit() {
  if (!m_transfers.empty()) Log::Info("http: dropping ", m_transfers.size(), " unfinished requests at quit");
  for (auto& [id, t] : m_transfers) curl_multi_remove_handle(Multi(m_multi), t->easy);
  m_transfers.clear();
  m_refused.clear();
}

}  // namespace Engine::Net
