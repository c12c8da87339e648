// Plays the game headless on its own assets and measures what a player sees from the pixels of
// its screenshots: wheels that show their colours in the stream, a stream that pours as a
// column, a board and balloons that fit the portrait view clear of the buttons.
//
// The pictures stay in MILLRACE_TEST_TMP/picture/<test> for a look (picture-gles3.0/<test> for
// the run on the forced OpenGL ES 3.0 path).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Channels run from 0 to 255 but are floats, so the differences and projections below may be
// negative or fractional.
struct Rgb {
  float r, g, b;
};

// Skips the first character and reads the rest as hexadecimal: "#FF8000" gives 255, 128, 0. Text
// without hex digits after that character makes std::stoul throw.
Rgb Hex(const std::string& h) {
  auto v = std::stoul(h.substr(1), nullptr, 16);
  return {static_cast<float>((v >> 16) & 255), static_cast<float>((v >> 8) & 255), static_cast<float>(v & 255)};
}

/// A screenshot; positions are screen pixels with y up, as in the dump.
class Picture {
 public:
  // A file that can't be decoded leaves the pixel buffer empty, so loaded() has to be checked
  // before pixels are read. Asking stb for 3 channels fixes the stride that At relies on, whatever
  // the file holds.
  explicit Picture(const fs::path& file) {
    unsigned char* px = stbi_load(file.string().c_str(), &m_w, &m_h, nullptr, 3);
    if (!px) return;
    m_px.assign(px, px + static_cast<size_t>(m_w) * static_cast<size_t>(m_h) * 3);
    stbi_image_free(px);
  }
  bool loaded() const { return !m_px.empty(); }
  int width() const { return m_w; }
  int height() const { return m_h; }
  // Image rows are stored from the top, so y is flipped: in a picture 100 high, y 0 reads row 99.
  // There is no bounds check here; Fraction clips before it calls this.
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(m_h - 1 - y) * static_cast<size_t>(m_w) + static_cast<size_t>(x)) * 3;
    return {static_cast<float>(m_px[i]), static_cast<float>(m_px[i + 1]), static_cast<float>(m_px[i + 2])};
  }
  /// The share of pixels in [x0, x1) x [y0, y1) (clipped to the picture) for which `test` holds.
  template <typename Test> double Fraction(int x0, int y0, int x1, int y1, Test test) const {
    // Calls `test` once for each pixel in the clipped rectangle, which lets callers also use it as
    // a scan that gathers boxes or counts. With x0 -10 and x1 20 it visits columns 0 to 19; a
    // rectangle wholly outside the picture gives 0.
    int hits = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(m_h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(m_w, x1); ++x) {
        ++all;
        hits += test(At(x, y), x, y) ? 1 : 0;
      }
    return all ? static_cast<double>(hits) / all : 0.0;
  }

 private:
  int m_w = 0, m_h = 0;
  std::vector<unsigned char> m_px;
};

// Asks for blue that is bright enough and leads both other channels: 40, 100, 150 passes, while
// white fails because blue has no lead.
bool IsWater(Rgb p) { return p.b >= 95 && p.b >= p.r + 55 && p.b >= p.g + 25; }

/// Foam and the whitest spray: bright, and white or bluish (the gold of coins and numerals is
/// not).
bool IsFoam(Rgb p) { return std::min({p.r, p.g, p.b}) >= 170 && p.b >= p.r - 5; }

/// The body of a flying payout coin (the CoinIcon sprite), apart from the numerals' lighter ink.
bool IsCoin(Rgb p) { return std::abs(p.r - 242) < 16 && std::abs(p.g - 183) < 14 && std::abs(p.b - 49) < 24; }

/// How the stream spreads: of the water pixels over the board (between the buttons and the
/// balance), its foam and spray included, the share that lies outside a band around the column
/// as wide as the race (a fifth of the picture's width either side of its middle).
struct Spread {
  double outsideBand = 0.0;  // share of the water outside the band
  double covered = 0.0;      // share of the board the water covers
};

/// The pixel is the colour `c` under some light between a third and all of it.
bool IsShadeOf(Rgb p, Rgb c) {
  // Projects the pixel onto the line from black through `c`: k is the light level and what remains
  // is the difference in hue. For c 200, 100, 0, the pixel 100, 50, 0 gives k 0.5 and no
  // remainder, so it matches. Grey 100, 100, 100 gives k 0.6 and a remainder near 110, over the
  // limit of about 34. `c` must not be black, as cc is the divisor.
  const float cc = c.r * c.r + c.g * c.g + c.b * c.b;
  const float k = (p.r * c.r + p.g * c.g + p.b * c.b) / cc;
  if (k < 0.33f || k > 1.1f) return false;
  const float dr = p.r - k * c.r, dg = p.g - k * c.g, db = p.b - k * c.b;
  return std::sqrt(dr * dr + dg * dg + db * db) < 0.15f * std::sqrt(cc);
}

template <typename Pic> Spread MeasureSpread(const Pic& pic) {
  const int w = pic.width(), h = pic.height();
  int inside = 0, outside = 0, all = 0;
  pic.Fraction(0, 170, w, h - 110, [&](Rgb p, int x, int) {
    ++all;
    if (!IsWater(p) && !IsFoam(p)) return false;
    (std::abs(x - w / 2) < w / 5 ? inside : outside) += 1;
    return true;
  });
  const int water = inside + outside;
  return {water ? static_cast<double>(outside) / water : 0.0, all ? static_cast<double>(water) / all : 0.0};
}

/// Foam pixels in the disc of `radius` around (x, y).
template <typename Pic> int FoamAround(const Pic& pic, double x, double y, double radius) {
  const int x0 = static_cast<int>(x - radius), y0 = static_cast<int>(y - radius);
  const int x1 = static_cast<int>(x + radius), y1 = static_cast<int>(y + radius);
  int foam = 0;
  pic.Fraction(x0, y0, x1, y1, [&](Rgb p, int px, int py) {
    const bool hit = std::hypot(px - x, py - y) <= radius && IsFoam(p);
    foam += hit ? 1 : 0;
    return hit;
  });
  return foam;
}

/// Foam pixels where the stream lands: the pool's surface across the middle half of the
/// picture, just above the buttons.
template <typename Pic> int FoamOnThePool(const Pic& pic) {
  int foam = 0;
  pic.Fraction(pic.width() / 4, 175, 3 * pic.width() / 4, 235, [&](Rgb p, int, int) {
    foam += IsFoam(p) ? 1 : 0;
    return false;
  });
  return foam;
}

// Without spray or foam, the water's highlights give a few dozen such pixels; the stream's
// impacts give hundreds.
constexpr int SPRAY_PIXELS = 200;

json ReadJson(const fs::path& f) {
  std::ifstream in(f);
  return json::parse(in);
}

class PictureTest : public testing::Test {
 protected:
  // Static, since gtest builds a new fixture object for each test: the tests in one process share
  // the folder and the exit status. -1 means the session has not run yet.
  static inline fs::path s_dir;
  static inline int s_exit = -1;

  // The session runs once a process, in a folder of the first test's name: the tests may run
  // in processes of their own at once.
  void SetUp() override {
    if (s_exit == -1) {
      const char* root = std::getenv("MILLRACE_TEST_TMP");
      // CTest runs the cases on both GPU paths at once: each path has its folders.
      const char* path = std::getenv("MILLRACE_GLES");
      s_dir = fs::path(root && *root ? root : "/tmp") / (path && *path ? std::string("picture-gles") + path : "picture") /
              testing::UnitTest::GetInstance()->current_test_info()->name();
      fs::remove_all(s_dir);
      fs::create_directories(s_dir);
      const std::string cmd = "cd " + s_dir.string() + " && " + MILLRACE_EXE + " --headless --quiet --script " + SCRIPT +
                              " --data-dir " + (s_dir / "data").string();
      s_exit = std::system(cmd.c_str());
    }
    ASSERT_EQ(s_exit, 0) << "the scripted session ran";
  }

  static json WheelAsset(int level) {
    return ReadJson(fs::path(GAME_ASSETS) / "Resources/Prefabs/Wheels" / ("Wheel-L" + std::to_string(level) + ".json"));
  }
  static json WheelModel(int level) {
    const json asset = WheelAsset(level);
    for (const json& c : asset["root"]["components"])
      if (c["type"] == "WheelModel") return c;
    return json::object();
  }
  /// Screen pixels a world unit at the board's depth: pillars 0 and 1 in the stage and on screen.
  static double PixelsPerUnit(const json& dump) {
    const json stage = ReadJson(fs::path(GAME_ASSETS) / "scenes/Stage1.json");
    // Takes the x of the board's children in file order, which must agree with the dump's pillar
    // order. With pillars at x -2 and 0 in the stage and at 100 and 200 on screen, the scale is
    // 100 / 2 = 50 pixels a unit. Fewer than two children makes at() throw.
    std::vector<double> worldX;
    for (const json& o : stage["objects"])
      if (o["name"] == "Board")
        for (const json& p : o["children"]) worldX.push_back(p["transform"]["position"][0].get<double>());
    const double screen = dump["pillars"][1]["screen"][0].get<double>() - dump["pillars"][0]["screen"][0].get<double>();
    return screen / (worldX.at(1) - worldX.at(0));
  }
  /// The wheel's outer radius in pixels: hub, blade and paddle.
  static double RadiusPixels(int level, double ppu) {
    const json m = WheelModel(level);
    // 0.14 stands in when the asset leaves the blade width out. A hub of 0.2 and a blade of 0.8
    // then reach 0.2 + 0.8 + 0.049 = 1.049 units, about 52 pixels at 50 pixels a unit.
    const double width = m.contains("bladeWidth") ? m["bladeWidth"].get<double>() : 0.14;
    return (m["hubRadius"].get<double>() + m["bladeLength"].get<double>() + 0.35 * width) * ppu;
  }
};

TEST_F(PictureTest, WheelsShowTheirColoursInTheStreamAndFitTheView) {
  Picture pic(s_dir / "play.png");
  ASSERT_TRUE(pic.loaded());
  const json dump = ReadJson(s_dir / "play.json");
  const double ppu = PixelsPerUnit(dump);
  ASSERT_GE(dump["wheels"].size(), 3u) << dump["wheels"].dump();
  bool sideSeen = false;
  for (const json& w : dump["wheels"]) {
    const int level = w["level"];
    const int pillar = w["pillar"];
    const double x = w["screen"][0], y = w["screen"][1];
    const double r = RadiusPixels(level, ppu);
    const Rgb colour = Hex(WheelModel(level)["color"]);
    SCOPED_TRACE(testing::Message() << "wheel on pillar " << pillar << ", level " << level);
    EXPECT_GE(x - r, 0.0);
    EXPECT_LE(x + r, pic.width());
    EXPECT_GE(y - r, 0.0);
    EXPECT_LE(y + r, pic.height());
    // Inside the wheel's disc: its blades cover about a third of it when nothing is in front.
    const double shown = pic.Fraction(static_cast<int>(x - r), static_cast<int>(y - r), static_cast<int>(x + r),
                                      static_cast<int>(y + r), [&](Rgb p, int px, int py) {
                                        const double dx = px - x, dy = py - y;
                                        return dx * dx + dy * dy <= r * r && IsShadeOf(p, colour);
                                      }) /
                          (3.14159 / 4.0);
    std::cout << "[ measured ] pillar " << pillar << " level " << level << ": wheel colours on " << shown
              << " of its disc\n";
    // Pillars 1, 4, 7 and so on count as the middle column, where the stream pours, so their
    // wheels need to show just half as much colour as those at the sides.
    const bool side = pillar % 3 != 1;
    sideSeen = sideSeen || side;
    EXPECT_GE(shown, side ? 0.2 : 0.1) << "the wheel is visible through the water";
    for (const json& o : dump["wheels"]) {
      if (o["pillar"] == w["pillar"]) continue;
      // Two discs are apart when their centres are at least the sum of their radii from each
      // other; the other wheel's radius comes from its own level.
      const double d = std::hypot(o["screen"][0].get<double>() - x, o["screen"][1].get<double>() - y);
      EXPECT_GE(d, r + RadiusPixels(o["level"], ppu)) << "no overlap with the wheel on pillar " << o["pillar"];
    }
  }
  EXPECT_TRUE(sideSeen) << "the script puts a wheel on a side pillar";
}

TEST_F(PictureTest, TheStreamPoursAsAColumnAndDrainsIntoThePool) {
  Picture pic(s_dir / "play.png");
  ASSERT_TRUE(pic.loaded());
  const int w = pic.width(), h = pic.height();
  auto water = [](Rgb p, int, int) { return IsWater(p); };
  // Just below the balance, where it pours in: the column flickers as bubbles come and go, so
  // it is measured over the play picture and the dozen frames the script takes after it.
  double top = pic.Fraction(w / 2 - 20, h - 160, w / 2 + 20, h - 100, water);
  for (int i = 0; i < 12; ++i) {
    Picture frame(s_dir / ("coin" + std::to_string(i) + ".png"));
    ASSERT_TRUE(frame.loaded());
    top += frame.Fraction(w / 2 - 20, h - 160, w / 2 + 20, h - 100, water);
  }
  top /= 13;
  // The board's sides, between the buttons and the balance.
  const double sides = (pic.Fraction(0, 170, w / 6, h - 110, water) + pic.Fraction(w - w / 6, 170, w, h - 110, water)) / 2;
  // The pool at the foot of the race, just above the buttons.
  const double bottom = pic.Fraction(w / 3, 170, 2 * w / 3, 200, water);
  std::cout << "[ measured ] water: " << top << " of the column's top, " << sides << " of the board's sides, " << bottom
            << " of the pool\n";
  // The column is about half as wide as the 40-pixel window; without one the figure is near 0.
  EXPECT_GE(top, 0.35) << "a column pours from the top";
  EXPECT_LE(sides, 0.06) << "no cloud of spray over the board";
  EXPECT_GE(bottom, 0.1) << "the water drains into the pool";
}

TEST_F(PictureTest, FifteenSecondsInTheWaterStaysAStream) {
  Picture pic(s_dir / "stream15.png");
  ASSERT_TRUE(pic.loaded());
  ASSERT_EQ(ReadJson(s_dir / "stream15.json")["wheels"].size(), 2u);
  const Spread spread = MeasureSpread(pic);
  std::cout << "[ measured ] 15 s, two wheels: " << spread.outsideBand << " of the water outside the column's band, "
            << spread.covered << " of the board covered\n";
  EXPECT_LE(spread.outsideBand, 0.1) << "the water keeps to its column and the splashes near it";
  EXPECT_LE(spread.covered, 0.2);
}

TEST_F(PictureTest, TheStreamBreaksIntoSprayOnTheWheelItStrikesAndFoamsOnThePool) {
  Picture pic(s_dir / "stream15.png");
  ASSERT_TRUE(pic.loaded());
  const json dump = ReadJson(s_dir / "stream15.json");
  const double ppu = PixelsPerUnit(dump);
  bool struck = false, aside = false;
  for (const json& w : dump["wheels"]) {
    const double x = w["screen"][0], y = w["screen"][1];
    const int foam = FoamAround(pic, x, y, 1.4 * RadiusPixels(w["level"], ppu));
    // The script leaves one wheel in the race and moves the other to a side pillar.
    const bool inStream = std::abs(x - pic.width() / 2.0) < pic.width() / 5.0;
    std::cout << "[ measured ] 15 s, wheel on pillar " << w["pillar"] << (inStream ? " (in the stream)" : " (aside)") << ": " << foam
              << " foam pixels around it\n";
    if (inStream) {
      struck = true;
      EXPECT_GE(foam, SPRAY_PIXELS) << "white spray where the stream strikes the blades";
    } else {
      aside = true;
      EXPECT_LT(foam, SPRAY_PIXELS / 2) << "no spray on a wheel out of the stream";
    }
  }
  EXPECT_TRUE(struck && aside) << dump["wheels"].dump();
  const int pool = FoamOnThePool(pic);
  std::cout << "[ measured ] 15 s: " << pool << " foam pixels on the pool\n";
  EXPECT_GE(pool, SPRAY_PIXELS) << "foam where the stream lands";
}

TEST_F(PictureTest, TheSceneStandsBehindTheBoardInColoursOfItsOwn) {
  Picture pic(s_dir / "start.png");
  ASSERT_TRUE(pic.loaded());
  const int w = pic.width(), h = pic.height();
  // Away from the column and the start screen's text: the board's sides.
  auto sides = [&](auto test) { return (pic.Fraction(0, 240, w / 4, h - 330, test) + pic.Fraction(w - w / 4, 240, w, h - 330, test)) / 2; };
  const double water = sides([](Rgb p, int, int) { return IsWater(p); });
  // The coloured levels' hues appear nowhere in it; the white level stands out by being brighter
  // than anything in it.
  double wheel = 0.0, bright = 0.0;
  for (int level = 0; level < 6; ++level) {
    const Rgb colour = Hex(WheelModel(level)["color"]);
    if (std::max({colour.r, colour.g, colour.b}) - std::min({colour.r, colour.g, colour.b}) < 100) continue;
    wheel = std::max(wheel, sides([&](Rgb p, int, int) { return IsShadeOf(p, colour); }));
  }
  bright = sides([](Rgb p, int, int) { return p.r + p.g + p.b > 3 * 200; });
  // Not one flat colour: a wall of stones and banks of timber, lit from above.
  double sum = 0, sumSq = 0;
  int n = 0;
  sides([&](Rgb p, int, int) {
    const double l = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
    sum += l, sumSq += l * l, ++n;
    return false;
  });
  const double mean = sum / n, spreadOfLight = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
  std::cout << "[ measured ] scene: " << water << " water-coloured, " << wheel << " wheel-coloured, " << bright << " bright, light "
            << mean << " +- " << spreadOfLight << "\n";
  EXPECT_LE(water, 0.01) << "nothing in the scene reads as water";
  EXPECT_LE(wheel, 0.02) << "nor as a wheel";
  EXPECT_LE(bright, 0.01) << "and nothing is as bright as the white wheel";
  EXPECT_GE(spreadOfLight, 8.0) << "a scene, not a flat background";
  EXPECT_LE(mean, 110.0) << "dark enough for the wheels and the water to stand out";
}

TEST_F(PictureTest, PayoutCoinsFlyFromTheWheelToTheCounter) {
  // The frames after a payout: coins on their way, well above the wheels and below the counter.
  const json dump = ReadJson(s_dir / "play.json");
  double counterBottom = 0;
  for (const json& b : dump["buttons"])
    if (b["name"] == "SettingsButton") counterBottom = b["rect"][1].get<double>();
  ASSERT_GT(counterBottom, 0.0);
  int best = 0, bestLow = -1, bestHigh = -1;
  for (int i = 0; i < 12; ++i) {
    Picture pic(s_dir / ("coin" + std::to_string(i) + ".png"));
    ASSERT_TRUE(pic.loaded()) << i;
    int low = pic.height(), high = -1;
    const int coins = static_cast<int>(std::lround(pic.Fraction(0, 260, pic.width(), static_cast<int>(counterBottom) - 10, [&](Rgb p, int, int y) {
      if (!IsCoin(p)) return false;
      low = std::min(low, y), high = std::max(high, y);
      return true;
    }) * pic.width() * (counterBottom - 270)));
    std::cout << "[ measured ] frame " << i << ": " << coins << " coin pixels between " << low << " and " << high << "\n";
    if (coins > best) best = coins, bestLow = low, bestHigh = high;
  }
  EXPECT_GE(best, 150) << "coins are seen in flight";
  EXPECT_GT(bestHigh - bestLow, 40) << "spread along their way, not sitting in one place";
}

TEST_F(PictureTest, BalloonsSitClearOfTheButtons) {
  for (const char* shot : {"start", "play"}) {
    SCOPED_TRACE(shot);
    Picture pic(s_dir / (std::string(shot) + ".png"));
    ASSERT_TRUE(pic.loaded());
    const json dump = ReadJson(s_dir / (std::string(shot) + ".json"));
    ASSERT_FALSE(dump["balloons"].empty());
    for (const json& b : dump["balloons"]) {
      if (b["burst"].get<bool>()) continue;  // gone: the stream filled it
      const int cx = static_cast<int>(b["screen"][0].get<double>()), cy = static_cast<int>(b["screen"][1].get<double>());
      // The balloon's red pixels near its centre, and their bounding box.
      int x0 = pic.width(), y0 = pic.height(), x1 = -1, y1 = -1;
      pic.Fraction(cx - 60, cy - 60, cx + 60, cy + 60, [&](Rgb p, int x, int y) {
        const bool red = p.r > 170 && p.g < 120 && p.b < 120;
        if (red) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        return red;
      });
      ASSERT_GE(x1, x0) << "the balloon at " << cx << "," << cy << " is drawn";
      for (const json& button : dump["buttons"]) {
        const json& r = button["rect"];
        const bool apart = x1 < r[0].get<double>() || x0 > r[2].get<double>() || y1 < r[1].get<double>() || y0 > r[3].get<double>();
        EXPECT_TRUE(apart) << "balloon " << x0 << "," << y0 << ".." << x1 << "," << y1 << " under " << button["name"] << " " << r;
      }
    }
  }
}

TEST_F(PictureTest, TheSettingsButtonShowsItsIcon) {
  Picture pic(s_dir / "play.png");
  ASSERT_TRUE(pic.loaded());
  const json dump = ReadJson(s_dir / "play.json");
  bool found = false;
  for (const json& button : dump["buttons"]) {
    if (button["name"] != "SettingsButton") continue;
    found = true;
    const json& r = button["rect"];
    // A white gear on the button's grey face.
    const double white = pic.Fraction(static_cast<int>(r[0].get<double>()), static_cast<int>(r[1].get<double>()),
                                      static_cast<int>(r[2].get<double>()), static_cast<int>(r[3].get<double>()),
                                      [](Rgb p, int, int) { return p.r > 225 && p.g > 225 && p.b > 225; });
    std::cout << "[ measured ] settings button: " << white << " white\n";
    EXPECT_GE(white, 0.15);
    // The upper bound catches a button that is a plain white patch, which the lower bound alone
    // would accept.
    EXPECT_LE(white, 0.6);
  }
  // Without this, a dump that has no such button would pass with nothing measured.
  EXPECT_TRUE(found) << dump["buttons"].dump();
}

/// The game after long play: started rich, the flow bought fifteen times, two wheels in the
/// stream.
class HighFlowPictureTest : public testing::Test {
 protected:
  static constexpr int COLUMN_FRAMES = 12;
  static inline fs::path s_dir;
  static inline int s_exit = -1;
  void SetUp() override {
    if (s_exit != -1) return;
    const char* root = std::getenv("MILLRACE_TEST_TMP");
    const char* path = std::getenv("MILLRACE_GLES");
    s_dir = fs::path(root && *root ? root : "/tmp") / (path && *path ? std::string("picture-high-flow-gles") + path : "picture-high-flow");
    fs::remove_all(s_dir);
    fs::create_directories(s_dir);
    fs::copy(GAME_ASSETS, s_dir / "assets", fs::copy_options::recursive);
    json config = ReadJson(s_dir / "assets/Resources/ConfigParams.json");
    config["money"] = 2000000000;
    std::ofstream(s_dir / "assets/Resources/ConfigParams.json") << config.dump();
    std::ofstream script(s_dir / "flow.script");
    script << "wait 1s\npress StartButton\nwait 20f\n";
    for (int i = 0; i < 15; ++i) script << "press UpgradeButton-flow\nwait 3f\n";
    script << "press UpgradeButton-wheel\nwait 3f\npress UpgradeButton-wheel\nwait 8s\nscreenshot flow15.png\ndump flow15.json\n";
    // The frames after it, for the column's top, which flickers as bubbles come and go.
    for (int i = 0; i < COLUMN_FRAMES; ++i) script << "wait 5f\nscreenshot flow15-" << i << ".png\n";
    script.close();
    const std::string cmd = "cd " + s_dir.string() + " && " + MILLRACE_EXE + " --headless --quiet --assets assets --script flow.script" +
                            " --data-dir " + (s_dir / "data").string();
    s_exit = std::system(cmd.c_str());
  }
};

TEST_F(HighFlowPictureTest, AtFlowFifteenTheStreamIsStillAStreamWithTheWheelsInSight) {
  ASSERT_EQ(s_exit, 0);
  const json dump = ReadJson(s_dir / "flow15.json");
  ASSERT_EQ(dump["upgrades"]["flow"]["level"].get<int>(), 15);
  Picture pic(s_dir / "flow15.png");
  ASSERT_TRUE(pic.loaded());
  const Spread spread = MeasureSpread(pic);
  const int w = pic.width(), h = pic.height();
  // Just below the balance, between the spout and the first wheel, over the picture and the
  // frames after it.
  auto columnTop = [&](const Picture& p) {
    return p.Fraction(w / 2 - 20, h - 160, w / 2 + 20, h - 100, [](Rgb c, int, int) { return IsWater(c); });
  };
  double top = columnTop(pic);
  for (int i = 0; i < COLUMN_FRAMES; ++i) {
    Picture frame(s_dir / ("flow15-" + std::to_string(i) + ".png"));
    ASSERT_TRUE(frame.loaded()) << i;
    top += columnTop(frame);
  }
  top /= COLUMN_FRAMES + 1;
  std::cout << "[ measured ] Flow 15: " << spread.outsideBand << " of the water outside the column's band, " << spread.covered
            << " of the board covered, " << top << " of the column's top\n";
  EXPECT_LE(spread.outsideBand, 0.15) << "not a screen of spray";
  EXPECT_LE(spread.covered, 0.25);
  // As at the first flow level: a column about half as wide as the window pours from the spout
  // to the first wheel; with bubbles drawn too small or too far from the spout it is near 0.
  EXPECT_GE(top, 0.35) << "a column pours from the top";
  const int pool = FoamOnThePool(pic);
  std::cout << "[ measured ] Flow 15: " << pool << " foam pixels on the pool\n";
  EXPECT_GE(pool, SPRAY_PIXELS) << "foam where the stream lands";
  for (const json& wheel : dump["wheels"]) {
    Rgb colour{};
    const json asset = ReadJson(s_dir / "assets/Resources/Prefabs/Wheels" / ("Wheel-L" + std::to_string(wheel["level"].get<int>()) + ".json"));
    for (const json& c : asset["root"]["components"])
      if (c["type"] == "WheelModel") colour = Hex(c["color"]);
    const double x = wheel["screen"][0].get<double>(), y = wheel["screen"][1].get<double>();
    // The ring of spokes between the hub and the paddles.
    auto ring = [&](int px, int py) {
      const double d = std::hypot(px - x, py - y);
      return d > 22 && d < 45;
    };
    const double shown = pic.Fraction(static_cast<int>(x) - 45, static_cast<int>(y) - 45, static_cast<int>(x) + 45, static_cast<int>(y) + 45,
                                      [&](Rgb p, int px, int py) { return ring(px, py) && IsShadeOf(p, colour); }) /
                         pic.Fraction(static_cast<int>(x) - 45, static_cast<int>(y) - 45, static_cast<int>(x) + 45, static_cast<int>(y) + 45,
                                      [&](Rgb, int px, int py) { return ring(px, py); });
    const int spray = FoamAround(pic, x, y, 90);  // 1.4 times the wheel's outer radius
    std::cout << "[ measured ] wheel on pillar " << wheel["pillar"] << ": " << shown << " of its spokes' ring in its colour, " << spray
              << " foam pixels around it\n";
    EXPECT_GE(shown, 0.1) << "the wheel on pillar " << wheel["pillar"] << " reads through the water";
    EXPECT_GE(spray, SPRAY_PIXELS) << "white spray where the stream strikes the wheel on pillar " << wheel["pillar"];
  }
}

TEST(WheelColours, EveryLevelStandsApartFromTheWaterAndFromTheOthers) {
  // The water as the stage tints it, in 0..255.
  const json stage = ReadJson(fs::path(GAME_ASSETS) / "scenes/Stage1.json");
  // Stays black until a Bubbles component is found, so the assertion on blue after the loop also
  // catches a stage without one.
  Rgb water{};
  for (const json& o : stage["objects"])
    for (const json& c : o.value("components", json::array()))
      if (c.value("type", "") == "Bubbles") {
        const json& col = c["m_particleColor"];
        water = {255 * col[0].get<float>(), 255 * col[1].get<float>(), 255 * col[2].get<float>()};
      }
  ASSERT_GT(water.b, 0.0f);
  // Straight-line distance in RGB, where black and white are about 442 apart.
  auto distance = [](Rgb a, Rgb b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); };
  std::vector<Rgb> levels;
  // Finds the levels by probing file names from 0 up to the first one missing, so new levels are
  // covered without a change here, but numbering must have no gaps.
  for (int level = 0; fs::exists(fs::path(GAME_ASSETS) / "Resources/Prefabs/Wheels" / ("Wheel-L" + std::to_string(level) + ".json")); ++level) {
    const json asset = ReadJson(fs::path(GAME_ASSETS) / "Resources/Prefabs/Wheels" / ("Wheel-L" + std::to_string(level) + ".json"));
    for (const json& c : asset["root"]["components"])
      if (c["type"] == "WheelModel") levels.push_back(Hex(c["color"]));
  }
  ASSERT_GE(levels.size(), 2u);
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_GE(distance(levels[i], water), 150.0f) << "level " << i << " against the water";
    // Checked apart from the distance, because the picture tests sort pixels with IsWater and a
    // wheel colour it accepts would be counted as water.
    EXPECT_FALSE(IsWater(levels[i])) << "level " << i;
    // Starting at i + 1 compares each pair once and keeps a colour from being compared with
    // itself.
    for (size_t j = i + 1; j < levels.size(); ++j) EXPECT_GE(distance(levels[i], levels[j]), 90.0f) << "levels " << i << " and " << j;
  }
}

TEST_F(PictureTest, APayoutShowsItsNumeralsRising) {
  // Gold numeral ink on the board, above the balloons and below the balance.
  struct Ink {
    int pixels = 0;
    int top = -1;
  };
  std::vector<Ink> frames;
  for (int i = 0; i < 12; ++i) {
    Picture pic(s_dir / ("coin" + std::to_string(i) + ".png"));
    ASSERT_TRUE(pic.loaded()) << i;
    Ink ink;
    pic.Fraction(0, 260, pic.width(), pic.height() - 120, [&ink](Rgb p, int, int y) {
      // The cap on blue keeps white out and the range on green keeps red and pale yellow out: 250,
      // 205, 60 counts as gold, 255, 255, 255 does not.
      const bool gold = p.r > 220 && p.g > 180 && p.g < 235 && p.b < 120;
      if (gold) ++ink.pixels, ink.top = std::max(ink.top, y);
      return gold;
    });
    frames.push_back(ink);
  }
  bool rising = false;
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    std::cout << "[ measured ] frame " << i << ": " << frames[i].pixels << " numeral pixels, top " << frames[i].top << "\n";
    // Both frames need 200 gold pixels, so stray specks or numerals just appearing from nothing
    // don't pass as movement. One rising pair is enough; y points up, so a larger top is higher on
    // screen.
    rising = rising || (frames[i].pixels >= 200 && frames[i + 1].pixels >= 200 && frames[i + 1].top > frames[i].top);
  }
  EXPECT_TRUE(rising) << "readable numerals that move up from one frame to the next";
}

TEST(CoinPictures, EachPayoutIsANumeralPictureWithInk) {
  double lastWidth = 0;
  // Listed from the smallest payout to the largest, because the width check compares each picture
  // with the one before it.
  for (const char* name : {"TEN", "FIFTY", "HUNDRED"}) {
    SCOPED_TRACE(name);
    const json sprite = ReadJson(fs::path(GAME_ASSETS) / "Resources/Sprites" / (std::string("Coin-") + name + ".json"));
    int w = 0, h = 0;
    unsigned char* px = stbi_load((fs::path(GAME_ASSETS) / sprite["texture"].get<std::string>()).string().c_str(), &w, &h, nullptr, 4);
    ASSERT_NE(px, nullptr);
    int ink = 0;
    // The whole && chain is the condition of the ?:, so a pixel adds 1 when it is nearly opaque,
    // strong in red and low in blue. Four channels were requested, hence the stride of 4 with
    // alpha at offset 3.
    for (int i = 0; i < w * h; ++i) ink += px[i * 4 + 3] > 200 && px[i * 4] > 200 && px[i * 4 + 2] < 140 ? 1 : 0;
    stbi_image_free(px);
    EXPECT_GE(static_cast<double>(ink) / (w * h), 0.1) << "gold numerals";
    EXPECT_GE(w, lastWidth) << "\"+100\" is wider than \"+10\"";
    lastWidth = w;
  }
}

}  // namespace
