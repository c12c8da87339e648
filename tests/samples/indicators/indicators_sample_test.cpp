// The indicators sample as a person sees it: spheres come into view and leave it, each
// entry and exit is counted once, a sphere in view has no marker and every marker shown
// keeps clear of the screen's edges by the edge buffer.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/sample_run.h"

namespace {

void ExpectMarkersAgreeWithWhatIsSeen(const nlohmann::json& dump, const std::string& when) {
  const auto& seen = dump["figures"]["seen"];
  int shown = 0;
  for (const auto& o : dump["objects"]) {
    std::string name = o["name"];
    if (name.rfind("Marker", 0) != 0) continue;
    std::string sphere = "Sphere" + name.substr(6);
    bool inView = std::find(seen.begin(), seen.end(), sphere) != seen.end();
    if (inView) {
      EXPECT_FALSE(o["active"].get<bool>()) << when << ": " << sphere << " is in view";
    }
    if (!o["active"].get<bool>()) continue;
    ++shown;
    float x = o["position"][0], y = o["position"][1];
    EXPECT_GE(x, 50.0f - 0.01f) << when << " " << name;
    EXPECT_LE(x, 540.0f - 50.0f + 0.01f) << when << " " << name;
    EXPECT_GE(y, 50.0f - 0.01f) << when << " " << name;
    EXPECT_LE(y, 960.0f - 50.0f + 0.01f) << when << " " << name;
  }
  EXPECT_EQ(dump["figures"]["markersShown"], shown) << when;
}

TEST(IndicatorsSample, SpheresEnterAndLeaveOnceEachAndMarkersShowOnlyForThoseOutOfView) {
  auto run = MillraceTest::RunSample("indicators", "wait 0.5s\ndump {dir}/early.json\nwait 2.5s\ndump {dir}/mid.json\nwait 4s\nmove 1 1\n");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto& early = run.dumps.at("early");
  EXPECT_GE(early["figures"]["enters"].get<int>(), 1);
  EXPECT_GE(early["figures"]["markersShown"].get<int>(), 1) << "some spheres start out of view";
  ExpectMarkersAgreeWithWhatIsSeen(early, "early");
  ExpectMarkersAgreeWithWhatIsSeen(run.dumps.at("mid"), "mid");
  ExpectMarkersAgreeWithWhatIsSeen(run.dump, "end");

  int enters = run.figures["enters"], exits = run.figures["exits"];
  EXPECT_EQ(enters, 5) << "every sphere comes into view";
  EXPECT_GE(exits, 1);
  EXPECT_LE(exits, enters) << "an exit only after an entry";
  EXPECT_NE(run.figures["lastEvent"], "none");
}

}  // namespace
