// The client's own promises that need no server: refused addresses report from Poll, never
// from Post, and a cancelled request never reports, even when it ended in the same Poll.
// Requests against a real server are in tests/analytics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/http_client.h"

using namespace Engine::Net;

namespace {

TEST(HttpClientTest, RefusedAddressesReportFromTheNextPoll) {
  HttpClient client;
  std::vector<std::string> errors;
  for (const char* url : {"http://127.0.0.1/", "ftp://127.0.0.1/", "file:///etc/passwd", "127.0.0.1/"})
    client.Post(url, "", {}, {}, [&](const HttpResponse& r) {
      EXPECT_FALSE(r.ok);
      errors.push_back(r.error);
    });
  EXPECT_TRUE(errors.empty()) << "nothing inside Post";
  client.Poll();
  EXPECT_EQ(errors, (std::vector<std::string>{"only https URLs are accepted, not http", "only https URLs are accepted, not ftp",
                                              "only https URLs are accepted, not file",
                                              "not a URL (it should start with https://)"}));
  EXPECT_EQ(client.activeCount(), 0u);
}

TEST(HttpClientTest, ACancelledRequestNeverReports) {
  HttpClient client;
  std::vector<int> heard;
  RequestId first = 0, second = 0, third = 0;
  first = client.Post("http://a/", "", {}, {}, [&](const HttpResponse&) {
    heard.push_back(1);
    client.Cancel(third);  // ended in this same Poll, not yet reported
  });
  second = client.Post("http://b/", "", {}, {}, [&](const HttpResponse&) { heard.push_back(2); });
  third = client.Post("http://c/", "", {}, {}, [&](const HttpResponse&) { heard.push_back(3); });
  client.Cancel(second);
  client.Poll();
  EXPECT_EQ(heard, std::vector<int>{1});
  client.Poll();
  EXPECT_EQ(heard, std::vector<int>{1}) << "nothing comes later either";
  client.Cancel(first);  // an id that already ended is ignored
  client.Cancel(12345);
}

TEST(HttpClientTest, SchemesAreReadWithoutRegardToCase) {
  EXPECT_EQ(UrlScheme("HTTPS://127.0.0.1/x"), "https");
  EXPECT_EQ(UrlScheme("https://127.0.0.1:8443/a?b=c"), "https");
  EXPECT_EQ(UrlScheme("127.0.0.1/x"), "");
  EXPECT_EQ(UrlScheme(""), "");
}

}  // namespace
