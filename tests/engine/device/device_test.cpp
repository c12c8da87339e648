// Desktop device services: haptics without a gamepad, system memory, permissions.

#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/device/device_info.h"
#include "engine/device/haptics.h"
#include "engine/device/permissions.h"

namespace {

// Collects log text for as long as it lives, lowering the level to Debug so that debug lines
// arrive. The logger holds a pointer to m_text, so the destructor must detach it before the string
// goes away, and copying is disabled.
class LogCapture {
 public:
  LogCapture() : m_previous(Engine::Log::GetLevel()) {
    Engine::Log::SetLevel(Engine::LogLevel::Debug);
    Engine::Log::SetCapture(&m_text);
  }
  ~LogCapture() {
    Engine::Log::SetCapture(nullptr);
    Engine::Log::SetLevel(m_previous);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return m_text; }

 private:
  Engine::LogLevel m_previous;
  std::string m_text;
};

// Reads the kernel's own total, given in kB, and converts it: 16384000 becomes 16000. It returns 0
// when the file or the key is absent, which the caller must check.
int64_t MemTotalMB() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  int64_t kb = 0;
  while (in >> key) {
    if (key == "MemTotal:") {
      in >> kb;
      return kb / 1024;
    }
    // Drops the value and unit so that the next word read is again a key.
    in.ignore(256, '\n');
  }
  return 0;
}

TEST(GamepadHapticsTest, WithoutAGamepadEveryEffectIsLoggedAndDoesNothing) {
  Engine::GamepadHaptics haptics;
  if (haptics.HasGamepad()) GTEST_SKIP() << "a gamepad is attached to this machine";
  EXPECT_EQ(haptics.GamepadName(), "");
  LogCapture log;
  EXPECT_FALSE(haptics.Play(Engine::HAPTIC_KEY_PRESS));
  EXPECT_FALSE(haptics.Play({"burst", 1.0f, 1.0f, 100}));
  EXPECT_NE(log.Text().find("debug: haptics: key press (30 ms): no gamepad attached"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("debug: haptics: burst (100 ms): no gamepad attached"), std::string::npos) << log.Text();
}

TEST(GamepadHapticsTest, SubsystemIsSharedAndReleasedWithTheLastUser) {
  {
    Engine::GamepadHaptics first;
    {
      Engine::GamepadHaptics second;
      second.HasGamepad();
    }
    // The inner one let go of its share only.
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    first.Play(Engine::HAPTIC_KEY_PRESS);
  }
  // This needs no other holder of the subsystem in the process; a GamepadHaptics left alive
  // elsewhere would keep the flag set.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  // Without a display: no window system is touched.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(GamepadHapticsTest, HeadlessProcessKeepsItsInterruptSignals) {
  // Nobody reads SDL's event queue in a headless run, so SDL must not take over Ctrl+C.
  Engine::GamepadHaptics haptics;
  struct sigaction current {};
  // A null new action only queries the current handler and changes nothing.
  ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST(DeviceInfoTest, SystemMemoryIsTheMachinesTotalInMegabytes) {
  const int64_t mb = Engine::DeviceInfo::SystemMemoryMB();
  const int64_t expected = MemTotalMB();
  // Without this check an unreadable total of 0 would also make the tolerance 0, and a reported
  // size of 0 would pass.
  ASSERT_GT(expected, 0);
  EXPECT_NEAR(static_cast<double>(mb), static_cast<double>(expected), 0.05 * static_cast<double>(expected));
}

TEST(PermissionsTest, DesktopGrantsEverythingAndAnswersInsideTheCall) {
  EXPECT_TRUE(Engine::Permissions::IsGranted("android.permission.WRITE_EXTERNAL_STORAGE"));
  EXPECT_TRUE(Engine::Permissions::IsGranted(""));
  std::vector<std::pair<std::string, bool>> answers;
  // The callback writes to a local by reference, which works because the answer comes before
  // Request returns. The name is copied into a string, since a view may not outlive the call.
  Engine::Permissions::Request("android.permission.WRITE_EXTERNAL_STORAGE",
                               [&](std::string_view p, bool granted) { answers.emplace_back(p, granted); });
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].first, "android.permission.WRITE_EXTERNAL_STORAGE");
  EXPECT_TRUE(answers[0].second);
  // A null callback is accepted; the request simply has nobody to tell.
  Engine::Permissions::Request("camera", nullptr);
}

}  // namespace
