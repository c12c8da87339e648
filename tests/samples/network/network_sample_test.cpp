/*
 * Drives the network sample against a local HTTPS server and checks the figures it reports after a
 * press, after a failed certificate check and with no press at all. SetUp reads the server's ports
 * and exports the CA bundle. A test must call Endpoint before RunSample, because the address
 * travels through an environment variable. TearDown clears both variables so that later tests in
 * the process don't inherit them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "analytics/NetworkSettings.h"
#include "tests/support/sample_run.h"

namespace {

class NetworkSampleTest : public ::testing::Test {
 protected:
  nlohmann::json ports;
  void SetUp() override {
    std::ifstream in(std::string(HTTPS_SERVER_DIR) + "/ports.json");
    // A fatal failure here returns before the parse below, and gtest then skips the test body.
    ASSERT_TRUE(in) << "the local HTTPS server is not running (CTest fixture https_server)";
    ports = nlohmann::json::parse(in);
    setenv("MILLRACE_SAMPLE_CA_BUNDLE", (std::string(HTTPS_SERVER_DIR) + "/ca.pem").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("MILLRACE_SAMPLE_ENDPOINT");
    unsetenv("MILLRACE_SAMPLE_CA_BUNDLE");
  }
  void Endpoint(const char* which, const std::string& path) {
    // An unknown name yields a null port, on which get<int> throws, so a misspelt server stops the
    // test.
    std::string url = "https://127.0.0.1:" + std::to_string(ports[which].get<int>()) + path;
    setenv("MILLRACE_SAMPLE_ENDPOINT", url.c_str(), 1);
  }
  /// Presses the button, then gives the answer a few thousand frames (about two seconds of
  /// real time headless) to arrive; the last step keeps the run going through the wait.
  static constexpr const char* PRESS = "wait 5f\npress SendButton\nwait 3000f\nmove 1 1\n";
};

TEST_F(NetworkSampleTest, APressShowsTheResponseAndTheParsedRecord) {
  Endpoint("trusted", "/json");
  auto run = MillraceTest::RunSample("network", PRESS);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.Object("SendButton")["active"], true);
  EXPECT_EQ(run.figures["requests"], 1);
  EXPECT_EQ(run.figures["notification"], "HTTPResponseReceived") << run.figures.dump();
  EXPECT_EQ(run.figures["record.message"], "hello");
  EXPECT_EQ(run.figures["record.count"], 3);
  EXPECT_FALSE(run.figures.contains("error"));
  // The expected text follows the setting as this test process sees it, so neither answer is
  // fixed.
  EXPECT_EQ(run.figures["network"], TQCore::Utils::NetworkSettings::IsAirplaneMode() ? "airplane mode" : "connected");
}

TEST_F(NetworkSampleTest, AnUntrustedServerShowsTheErrorAndNoRecord) {
  Endpoint("untrusted", "/json");
  auto run = MillraceTest::RunSample("network", PRESS);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.figures["notification"], "HTTPErrorReceived") << run.figures.dump();
  // The empty default makes a missing error figure fail this check with the dump printed.
  EXPECT_NE(run.figures.value("error", "").find("certificate"), std::string::npos) << run.figures.dump();
  EXPECT_FALSE(run.figures.contains("record.message"));
}

TEST_F(NetworkSampleTest, WithoutAPressNothingIsSent) {
  Endpoint("trusted", "/json");
  auto run = MillraceTest::RunSample("network", "wait 30f\nmove 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.figures["requests"], 0);
  EXPECT_EQ(run.figures["notification"], "none");
}

}  // namespace
