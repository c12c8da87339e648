/*
 * The interface scan is tested on hand-built lists, apart from the machine's real network. The
 * airplane-mode test then overrides the check itself and expects the kit and the facade to follow
 * it.
 */
#include <gtest/gtest.h>

#include <ifaddrs.h>
#include <net/if.h>

#include <vector>

#include "analytics/NetworkSettings.h"
#include "core/Tarquel.h"
#include "engine/net/network_check.h"
#include "tests/core/core_fixture.h"

namespace {

/// An interface list of getifaddrs' shape, one entry per flag set.
struct InterfaceList {
  std::vector<ifaddrs> entries;
  // The vector gets its full size before linking, because growing it later would move the entries
  // and break the `ifa_next` pointers.
  explicit InterfaceList(const std::vector<unsigned>& flags) : entries(flags.size()) {
    for (size_t i = 0; i < flags.size(); ++i) {
      entries[i] = {};
      entries[i].ifa_flags = flags[i];
      entries[i].ifa_next = i + 1 < flags.size() ? &entries[i + 1] : nullptr;
    }
  }
  // An empty list is a null head.
  const ifaddrs* head() const { return entries.empty() ? nullptr : &entries[0]; }
};

TEST(NetworkCheckTest, OnlyAnInterfaceOtherThanLoopbackThatIsUpAndRunningCounts) {
  constexpr unsigned UP = IFF_UP, RUN = IFF_RUNNING, LO = IFF_LOOPBACK;
  struct Case {
    std::vector<unsigned> flags;
    bool online;
  };
  // A single interface must carry both flags: in the last row UP and RUN sit on different
  // interfaces, so the result is offline.
  const Case cases[] = {
      {{}, false},
      {{UP | RUN | LO}, false},
      {{UP}, false},              // up, no carrier
      {{RUN}, false},             // switched off
      {{UP | RUN}, true},
      {{UP | RUN | LO, UP, UP | RUN}, true},
      {{UP | RUN | LO, UP, RUN}, false},
  };
  for (const Case& c : cases) {
    InterfaceList list(c.flags);
    EXPECT_EQ(Engine::Net::AnyInterfaceUpAndRunning(list.head()), c.online) << c.flags.size() << " interfaces";
  }
}

class AirplaneModeTest : public MillraceTest::CoreFixture {
 protected:
  void TearDown() override {
    // The override is global and would otherwise reach later tests.
    Engine::Net::OverrideNetworkCheck({});
    CoreFixture::TearDown();
  }
};

TEST_F(AirplaneModeTest, TheKitAndTheFacadeBothFollowTheNetworkCheck) {
  for (bool online : {false, true}) {
    Engine::Net::OverrideNetworkCheck([online] { return online; });
    EXPECT_EQ(TQCore::Utils::NetworkSettings::IsAirplaneMode(), !online);
    EXPECT_EQ(Tarquel::IsInAirplaneMode(), !online);
    EXPECT_EQ(Tarquel::CheckCanPlay({}), online);
  }
}

}  // namespace
