// What one frame's Poll costs while requests wait on a server that never answers: N requests
// to a loopback listener that accepts no connection, so each stays in its TLS handshake. Each
// benchmark times our client's Poll and a bare libcurl multi handle with the same transfers
// in the same run and reports ours / bare libcurl as "ratio", and our Poll's time in "ours_us".

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/net/http_client.h"

namespace {

/// A listening socket on 127.0.0.1 that never accepts: connections wait in its backlog.
struct SilentListener {
  int fd = -1;
  int port = 0;
  SilentListener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 256);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~SilentListener() { close(fd); }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/"; }
};

struct BareMulti {
  CURLM* multi = curl_multi_init();
  std::vector<CURL*> easies;
  BareMulti(const std::string& url, int n) {
    for (int i = 0; i < n; ++i) {
      CURL* e = curl_easy_init();
      curl_easy_setopt(e, CURLOPT_URL, url.c_str());
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, "");
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, 600'000L);
      curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
      curl_multi_add_handle(multi, e);
      easies.push_back(e);
    }
  }
  ~BareMulti() {
    for (CURL* e : easies) {
      curl_multi_remove_handle(multi, e);
      curl_easy_cleanup(e);
    }
    curl_multi_cleanup(multi);
  }
  void Poll() {
    int running = 0, left = 0;
    curl_multi_perform(multi, &running);
    while (curl_multi_info_read(multi, &left)) {
    }
  }
};

using Clock = std::chrono::steady_clock;

void BM_PollWhileWaiting(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SilentListener listener;
  Engine::Net::HttpClient ours;
  Engine::Net::HttpSettings settings;
  settings.connectTimeoutMs = 600'000;
  settings.totalTimeoutMs = 600'000;
  int finished = 0;
  for (int i = 0; i < n; ++i)
    ours.Post(listener.Url(), "", {"Content-Type: application/json"}, settings, [&](const Engine::Net::HttpResponse&) { ++finished; });
  BareMulti bare(listener.Url(), n);
  // Let both open their connections before timing the steady state.
  for (int i = 0; i < 20; ++i) {
    ours.Poll();
    bare.Poll();
  }
  double oursSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ours.Poll();
    auto t1 = Clock::now();
    bare.Poll();
    auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  if (finished != 0) state.SkipWithError("a request ended while it should have been waiting");
  state.counters["ratio"] = oursSeconds / bareSeconds;
  state.counters["ours_us"] = oursSeconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PollWhileWaiting)->Arg(1)->Arg(8)->Arg(64);

void BM_PollIdle(benchmark::State& state) {
  Engine::Net::HttpClient ours;
  for (auto _ : state) ours.Poll();
}
BENCHMARK(BM_PollIdle);

}  // namespace

BENCHMARK_MAIN();
