// Requests against the local HTTPS server that the CTest fixture starts on 127.0.0.1
// (tools/net/local_https_server.py): a trusted port, whose certificate the test's own
// authority signed, and an untrusted one with a self-signed certificate.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "analytics/HTTPRequester.h"
#include "tests/analytics/test_records.h"
#include "tests/support/engine_fixture.h"

using MillraceTest::EchoRecord;
using MillraceTest::MessageRecord;
using TQCore::Utils::HTTPRequester;
using TQCore::Utils::ServerData;

namespace {

// A port of 0 means that the server's details could not be read.
struct Server {
  int trusted = 0;
  int untrusted = 0;
  std::string caBundle;
};

// Does not throw on a missing or malformed ports file: parsing runs with exceptions off and gives
// a discarded value instead. The ports then stay 0, which SetUp turns into a readable failure.
Server ReadServer() {
  Server s;
  std::ifstream in(std::string(HTTPS_SERVER_DIR) + "/ports.json");
  if (!in) return s;
  auto j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return s;
  s.trusted = j.value("trusted", 0);
  s.untrusted = j.value("untrusted", 0);
  s.caBundle = std::string(HTTPS_SERVER_DIR) + "/ca.pem";
  return s;
}

/// A loopback port that nothing listens on: bound, read, closed.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port in `a` is still 0, which asks the system to pick a free one; getsockname then reads
  // back which it chose. The socket never listens, so a connection to that port is refused.
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  // The socket address holds the port in network byte order.
  return ntohs(a.sin_port);
}

class HttpRequesterTest : public MillraceTest::EngineFixture {
 protected:
  // Both kinds of notification go into one list, so a size of 1 proves that a request reported
  // once in total, not once per kind. An error leaves `record` null, and a response leaves `error`
  // empty.
  struct Notification {
    bool response;
    std::shared_ptr<ServerData> record;
    std::string error;
  };
  Server server;
  std::vector<Notification> heard;

  void SetUp() override {
    EngineFixture::SetUp();
    server = ReadServer();
    // A fatal failure in SetUp makes the framework skip the test body, but TearDown still runs.
    ASSERT_NE(server.trusted, 0) << "the local HTTPS server is not running (CTest fixture https_server)";
    Engine::Net::HttpSettings settings;
    // Lets the client accept the certificate signed by the test's own authority; the self-signed
    // one stays refused.
    settings.caBundle = server.caBundle;
    settings.connectTimeoutMs = 2000;
    // Long enough for the /slow answer, which takes 3 s, and shorter than the 10 s that
    // RunUntilHeard waits.
    settings.totalTimeoutMs = 5000;
    HTTPRequester::SetSettings(settings);
    HTTPRequester::HTTPResponseReceived += OnResponse();
    HTTPRequester::HTTPErrorReceived += OnError();
  }
  void TearDown() override {
    // The delegates capture this fixture, so they must be gone before it is destroyed. They are
    // built anew here, so removal relies on their comparing equal to those added in SetUp.
    HTTPRequester::HTTPResponseReceived -= OnResponse();
    HTTPRequester::HTTPErrorReceived -= OnError();
    HTTPRequester::Reset();
    EngineFixture::TearDown();
  }
  Engine::Delegate<void(std::shared_ptr<ServerData>)> OnResponse() {
    return Engine::Delegate<void(std::shared_ptr<ServerData>)>::FromCallable(
        this, [this](std::shared_ptr<ServerData> r) { heard.push_back({true, std::move(r), {}}); });
  }
  Engine::Delegate<void(std::string)> OnError() {
    return Engine::Delegate<void(std::string)>::FromCallable(this, [this](std::string e) { heard.push_back({false, nullptr, e}); });
  }
  // Port 0 selects the trusted port.
  std::string Url(const std::string& path, int port = 0) const {
    return "https://127.0.0.1:" + std::to_string(port ? port : server.trusted) + path;
  }
  /// Runs frames (pausing a little between them) until something was heard or 10 s passed,
  /// then `extra` seconds more, to catch a late second report.
  void RunUntilHeard(double extra = 0.3) {
    using Clock = std::chrono::steady_clock;
    // Running out of time is not reported here; the caller sees it as an empty `heard`.
    auto end = Clock::now() + std::chrono::seconds(10);
    while (heard.empty() && Clock::now() < end) Frame();
    auto after = Clock::now() + std::chrono::duration<double>(extra);
    while (Clock::now() < after) Frame();
  }
  void Frame() {
    // Reports arrive while frames run, so waiting without Step would hear nothing. The short sleep
    // gives the transfer real time to progress.
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};

TEST_F(HttpRequesterTest, AJsonAnswerBecomesARecordOfTheTypeAsked) {
  HTTPRequester::GetData(Url("/json"), std::make_shared<MessageRecord>());
  EXPECT_TRUE(HTTPRequester::HasActiveRequest());
  RunUntilHeard();
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_TRUE(heard[0].response) << heard[0].error;
  // The record passed to GetData fixes the type of the answer, and the cast checks that the base
  // pointer really holds that type.
  auto record = std::dynamic_pointer_cast<MessageRecord>(heard[0].record);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->message, "hello");
  EXPECT_EQ(record->count, 3);
  EXPECT_FALSE(HTTPRequester::HasActiveRequest());
}

TEST_F(HttpRequesterTest, TheRequestIsAnEmptyJsonPost) {
  HTTPRequester::HTTPRequest(Url("/echo"), std::make_shared<EchoRecord>());
  RunUntilHeard();
  ASSERT_EQ(heard.size(), 1u);
  auto echo = std::dynamic_pointer_cast<EchoRecord>(heard[0].record);
  ASSERT_NE(echo, nullptr) << heard[0].error;
  EXPECT_EQ(echo->method, "POST");
  EXPECT_EQ(echo->contentType, "application/json");
  // The field starts at -1, so 0 shows that the server's value was read and the body was empty.
  EXPECT_EQ(echo->length, 0);
}

TEST_F(HttpRequesterTest, ARedirectToHttpsIsFollowed) {
  HTTPRequester::GetData(Url("/redirect-json"), std::make_shared<MessageRecord>());
  RunUntilHeard();
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_TRUE(heard[0].response) << heard[0].error;
}

TEST_F(HttpRequesterTest, AFrameNeverWaitsForTheServer) {
  HTTPRequester::GetData(Url("/slow"), std::make_shared<MessageRecord>());
  // These frames run without a pause and finish well before the 3 s answer. If Step waited for the
  // server, the answer would already be in `heard`.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_TRUE(heard.empty()) << "30 frames ran while the server took 3 s to answer";
  EXPECT_TRUE(HTTPRequester::HasActiveRequest());
  RunUntilHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].response) << heard[0].error;
}

TEST_F(HttpRequesterTest, AReplacedRequestIsCancelledAndTheNewerOneReportsWithItsOwnType) {
  // Here the older request is the slower one, so a missed cancellation would show up as a second
  // report. The extra 1.5 s outlasts its 0.5 s delay.
  HTTPRequester::HTTPRequest(Url("/delayed"), std::make_shared<MessageRecord>());
  HTTPRequester::HTTPRequest(Url("/echo"), std::make_shared<EchoRecord>());
  RunUntilHeard(1.5);  // the first one would have answered after 0.5 s
  ASSERT_EQ(heard.size(), 1u) << "one report, for the newer request";
  ASSERT_TRUE(heard[0].response) << heard[0].error;
  EXPECT_NE(std::dynamic_pointer_cast<EchoRecord>(heard[0].record), nullptr) << "parsed with the newer request's type";

  // RunUntilHeard stops waiting as soon as the list is not empty, so the old report must go first.
  // The order is now reversed: the older request is the quick one and must not report before the
  // newer.
  heard.clear();
  HTTPRequester::HTTPRequest(Url("/echo"), std::make_shared<EchoRecord>());
  HTTPRequester::HTTPRequest(Url("/delayed"), std::make_shared<MessageRecord>());
  RunUntilHeard(0.5);
  ASSERT_EQ(heard.size(), 1u);
  auto m = std::dynamic_pointer_cast<MessageRecord>(heard[0].record);
  ASSERT_NE(m, nullptr) << heard[0].error;
  EXPECT_EQ(m->message, "first");
}

TEST_F(HttpRequesterTest, ARefusedUrlReportsOnALaterFrameNotInsideTheCall) {
  HTTPRequester::GetData("http://127.0.0.1:" + std::to_string(server.trusted) + "/json", std::make_shared<MessageRecord>());
  EXPECT_TRUE(heard.empty());
  // A single frame is enough, since the URL is refused for its scheme and no server answer is
  // awaited.
  Step();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].response);
}

// The URL is a function because the ports are known only once SetUp has read them, after the cases
// were built. `error` need only be a part of the reported text.
struct FailureCase {
  const char* name;
  std::function<std::string(const Server&)> url;
  const char* error;
  long totalTimeoutMs = 5000;
};

// Makes the framework print a case by its name instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class HttpFailureTest : public HttpRequesterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, FiresOnlyTheErrorNotificationWithAClearText) {
  const FailureCase& c = GetParam();
  // Starts from the settings made in SetUp, so the CA bundle is kept and only the total timeout
  // changes.
  Engine::Net::HttpSettings settings = HTTPRequester::Settings();
  settings.totalTimeoutMs = c.totalTimeoutMs;
  HTTPRequester::SetSettings(settings);
  HTTPRequester::GetData(c.url(server), std::make_shared<MessageRecord>());
  RunUntilHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_FALSE(heard[0].response) << "no response notification";
  EXPECT_NE(heard[0].error.find(c.error), std::string::npos) << heard[0].error;
}

std::string On(const Server& s, const std::string& path) { return "https://127.0.0.1:" + std::to_string(s.trusted) + path; }

// SlowServer lowers the timeout to 1000 ms, below the 3 s that /slow takes, so it fails where the
// earlier test with 5000 ms succeeds. The cap is 1024 × 1024 = 1048576 bytes. ClosedPort is called
// inside its lambda, so the port is picked while the test runs. The last function turns the names
// into test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFailureTest,
    ::testing::Values(
        FailureCase{"ServerError", [](const Server& s) { return On(s, "/status500"); }, "HTTP status 500"},
        FailureCase{"MissingPath", [](const Server& s) { return On(s, "/nowhere"); }, "HTTP status 404"},
        FailureCase{"AnswerOverTheCap", [](const Server& s) { return On(s, "/big"); }, "larger than 1048576 bytes"},
        FailureCase{"UnsizedAnswerOverTheCap", [](const Server& s) { return On(s, "/big-unsized"); }, "larger than 1048576 bytes"},
        FailureCase{"SlowServer", [](const Server& s) { return On(s, "/slow"); }, "Timeout", 1000},
        FailureCase{"UntrustedCertificate",
                    [](const Server& s) { return "https://127.0.0.1:" + std::to_string(s.untrusted) + "/json"; },
                    "certificate"},
        FailureCase{"PlainHttp", [](const Server& s) { return "http://127.0.0.1:" + std::to_string(s.trusted) + "/json"; },
                    "only https URLs are accepted, not http"},
        FailureCase{"RedirectToHttp", [](const Server& s) { return On(s, "/redirect-http"); }, "Protocol \"http\" not supported"},
        FailureCase{"NotJson", [](const Server& s) { return On(s, "/notjson"); }, "not JSON"},
        FailureCase{"TooDeep", [](const Server& s) { return On(s, "/deep"); }, "deeper than 64"},
        FailureCase{"NotAUrl", [](const Server&) { return std::string("127.0.0.1/json"); }, "not a URL"},
        FailureCase{"ClosedPort", [](const Server&) { return "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/"; },
                    "Couldn't connect"}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

}  // namespace
