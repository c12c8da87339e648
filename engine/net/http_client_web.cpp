// HTTPS requests in the browser build, through emscripten's Fetch API (the browser's fetch).
// The rules of the desktop client hold: https only, a total timeout, a cap on the answer, and
// every callback from a later Poll. The browser verifies certificates itself and follows
// redirects by its own rules (it refuses plain-http content on an https page).

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "engine/base/log.h"
#include "engine/net/http_client.h"

namespace Engine::Net {

struct HttpClient::Transfer {
  RequestId id = 0;
  emscripten_fetch_t* fetch = nullptr;
  std::vector<std::string> headerParts;  // name, value, name, value, ...
  std::vector<const char*> headerPointers;
  std::string requestBody;
  size_t cap = 0;
  Done done;
  bool ended = false;
  long status = 0;
  std::string answer;
  bool overCap = false;

  ~Transfer() {
    if (fetch) {
      fetch->userData = nullptr;  // an abort may still report; nobody listens
      emscripten_fetch_close(fetch);
    }
  }

  static void Ended(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    if (!t) return;
    t->ended = true;
    t->status = f->status;
    const auto bytes = static_cast<size_t>(f->numBytes);
    if (bytes > t->cap) {
      t->overCap = true;
    } else if (f->data) {
      t->answer.assign(f->data, bytes);
    }
  }
};

RequestId HttpClient::Post(const std::string& url, const std::string& body, const std::vector<std::string>& headers,
                           const HttpSettings& settings, Done done) {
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
  t->requestBody = body;
  t->cap = settings.maxResponseBytes;
  t->done = std::move(done);
  for (const std::string& h : headers) {
    const size_t colon = h.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = h.find_first_not_of(' ', colon + 1);
    t->headerParts.push_back(h.substr(0, colon));
    t->headerParts.push_back(value == std::string::npos ? std::string() : h.substr(value));
  }
  for (const std::string& part : t->headerParts) t->headerPointers.push_back(part.c_str());
  t->headerPointers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestHeaders = t->headerPointers.data();
  attr.requestData = t->requestBody.data();
  attr.requestDataSize = t->requestBody.size();
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, settings.totalTimeoutMs));
  attr.userData = t.get();
  attr.onsuccess = &Transfer::Ended;
  attr.onerror = &Transfer::Ended;
  t->fetch = emscripten_fetch(&attr, url.c_str());
  if (!t->fetch) {
    m_refused.push_back({id, std::move(t->done), std::string("the request cannot start in this browser")});
    return id;
  }
  m_transfers.emplace(id, std::move(t));
  return id;
}

void HttpClient::Cancel(RequestId id) {
  if (m_inPoll) m_cancelledInPoll.insert(id);
  m_transfers.erase(id);
  std::erase_if(m_refused, [id](const Refused& r) { return r.id == id; });
}

void HttpClient::Finish(Transfer& t, int status, HttpResponse& out) {
  out.status = status;
  if (t.overCap) {
    out.error = "the answer is larger than " + std::to_string(t.cap) + " bytes";
  } else if (status == 0) {
    out.error = "no answer (the network failed, the time ran out or the browser refused the request)";
  } else if (status >= 400) {
    out.error = "HTTP status " + std::to_string(status);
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
  for (auto& r : m_refused) ended.push_back({r.id, std::move(r.done), HttpResponse{false, 0, {}, std::move(r.error)}});
  m_refused.clear();
  for (auto it = m_transfers.begin(); it != m_transfers.end();) {
    Transfer& t = *it->second;
    if (!t.ended) {
      ++it;
      continue;
    }
    Ended e{t.id, std::move(t.done), {}};
    Finish(t, static_cast<int>(t.status), e.response);
    ended.push_back(std::move(e));
    it = m_transfers.erase(it);
  }
  // Callbacks run last: they may start or cancel requests, also those ended in this poll.
  m_cancelledInPoll.clear();
  m_inPoll = true;
  for (auto& e : ended)
    if (e.done && !m_cancelledInPoll.contains(e.id)) e.done(e.response);
  m_inPoll = false;
}

void HttpClient::OnQuit() {
  if (!m_transfers.empty()) Log::Info("http: dropping ", m_transfers.size(), " unfinished requests at quit");
  m_transfers.clear();
  m_refused.clear();
}

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

// "scheme://rest" with a scheme of letters, digits, '+', '-', '.' (starting with a letter) and
// something after the slashes; the scheme in lower case, else empty.
std::string UrlScheme(const std::string& url) {
  const size_t colon = url.find("://");
  if (colon == 0 || colon == std::string::npos || colon + 3 >= url.size()) return {};
  std::string scheme = url.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  }
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme;
}

}  // namespace Engine::Net
