/*
 * Runs timed transitions and waits as coroutines with a fixed frame length, so that the value
 * written at each step can be worked out beforehand. The fixture provides a host component and
 * frames of 0.25 s; a test starts routines on the host, advances with Step or Simulate, and
 * compares the values and callbacks it recorded. A transition takes its first step inside the
 * start call, so values exist before any Step and step counts begin at one. The time scale is
 * global, and tests that change it leave it at 1 when they finish.
 */
#include <gtest/gtest.h>

#include "core/CoroutineHelper.h"
#include "core/Tarquel.h"
#include "engine/gpu/shader.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "motion/AutoExtensions.h"
#include "motion/CoroutineUtils.h"
#include "motion/TimeScaleComponents.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;
using TQGameplay::CoroutineUtils;
using TQGameplay::TQEase;

namespace {

// Has no behaviour of its own; it is only a component for coroutines to run on.
class Host : public Behaviour {};

// Starts a wait for the end of the frame from its first Update and notes what runs after it.
class EndOfFrameProbe : public Behaviour {
 public:
  std::vector<std::string> log;
  // Update comes round every frame, and this flag limits the probe to a single wait.
  bool started = false;
  void Update() override {
    if (started) return;
    started = true;
    // The wait starts before "update" is logged, so a callback that ran at once would put "end"
    // first in the log and be noticed.
    StartCoroutine(CoroutineUtils::WaitForEndOfFrame([this] { log.push_back("end " + std::to_string(Time::frameCount())); }));
    log.push_back("update " + std::to_string(Time::frameCount()));
  }
  void LateUpdate() override {
    // Exactly one entry means Update has logged and the callback has not. A callback that came
    // before LateUpdate would make the size 2 and leave "late" out; in later frames the log is
    // longer and nothing is added.
    if (log.size() == 1) log.push_back("late " + std::to_string(Time::frameCount()));
  }
};

// Reads the colour back from the material's own "_Color" property, with x, y, z, w as r, g, b, a.
Color MainColour(const Material& m) {
  Vector4 v = m.properties().GetVector("_Color");
  return {v.x, v.y, v.z, v.w};
}
// Compares each channel, alpha included, within 1e-5, because interpolated values are rarely
// exact.
bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f && std::abs(a.a - b.a) < 1e-5f;
}

class CoroutineUtilsTest : public MillraceTest::EngineFixture {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    EngineFixture::SetUp();
    // The singletons and the pause count are static and would otherwise carry over from the test
    // before.
    TQCore::Utils::SingletonRegistry::ResetAll();
    TQCore::UI::PauseTimeScale::ResetCount();
    UseFrameRate(4.0);  // 0.25 s a frame
    Step();             // the first frame has run; from here every frame is 0.25 s
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  void TearDown() override {
    TQCore::Utils::SingletonRegistry::ResetAll();
    EngineFixture::TearDown();
  }
};

TEST_F(CoroutineUtilsTest, MoveToWritesEachStepThenTheTargetAndCallsBackAtTheSixthStep) {
  Transform* t = GameObject::Create("mover")->transform();
  std::vector<float> xs;
  // `step` is still 0 during the start call, so a callback made there would leave doneAt at 0 and
  // the loop would run on to its limit.
  int step = 0, doneAt = 0;
  host->StartCoroutine(CoroutineUtils::MoveTo(t, {0, 0, 0}, {1, 0, 0}, 1.0f, TQEase::Type::LINEAR,
                                              [&](Vector3 v) { xs.push_back(v.x); }, [&] { doneAt = step; }));
  // The loop counts in the captured `step`, so the callback records the number of the step it runs
  // in. Counting starts at 2 because the start call was the first.
  for (step = 2; step <= 7 && !doneAt; ++step) Step();
  // Steps one to four write 0.25 to 1.0, the fifth writes the target once more, and the sixth only
  // calls back.
  EXPECT_EQ(xs, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
  EXPECT_EQ(doneAt, 6) << "the first step is inside the start call; the callback comes at the sixth";
  EXPECT_TRUE(t->position() == Vector3(1, 0, 0));
}

TEST_F(CoroutineUtilsTest, ZeroDurations) {
  Transform* t = GameObject::Create("mover")->transform();
  bool moved = false;
  // Even with no duration MoveTo puts a frame between writing the target and calling back, whereas
  // RotateTo below does both in the start call. Code that relies on the order of the two must
  // allow for this difference.
  host->StartCoroutine(CoroutineUtils::MoveTo(t, {0, 0, 0}, {2, 0, 0}, 0.0f, TQEase::Type::LINEAR, {}, [&] { moved = true; }));
  EXPECT_TRUE(t->position() == Vector3(2, 0, 0)) << "written inside the start call";
  EXPECT_FALSE(moved);
  Step();
  EXPECT_TRUE(moved);

  bool rotated = false;
  host->StartCoroutine(CoroutineUtils::RotateTo(t, {0, 0, 90}, 0.0f, TQEase::Type::LINEAR, {}, [&] { rotated = true; }));
  EXPECT_TRUE(rotated) << "RotateTo with no duration ends inside the start call";
  EXPECT_NEAR(t->eulerAngles().z, 90.0f, 1e-3);
}

TEST_F(CoroutineUtilsTest, RotateToEndsAtTheFifthStep) {
  Transform* t = GameObject::Create("r")->transform();
  std::vector<float> zs;
  // Starts at 1 for the step taken inside the start call. Four steps write values, and the fifth
  // ends the routine without reporting another.
  int steps = 1;
  bool done = false;
  host->StartCoroutine(CoroutineUtils::RotateTo(t, {0, 0, 80}, 1.0f, TQEase::Type::LINEAR, [&](Vector3 e) { zs.push_back(e.z); },
                                                [&] { done = true; }));
  while (!done && steps < 10) {
    Step();
    ++steps;
  }
  EXPECT_EQ(steps, 5);
  ASSERT_EQ(zs.size(), 4u);
  // A quarter of the way to 80 degrees, the normalised blend gives about 19.4 instead of 20, hence
  // the tolerance of a whole degree. At the end the blend is exact.
  EXPECT_NEAR(zs[0], 20.0f, 1.0f) << "normalised linear interpolation: close to, not exactly, a quarter of the angle";
  EXPECT_NEAR(zs[3], 80.0f, 1e-3f);
}

TEST_F(CoroutineUtilsTest, LerpFloatClampAndOvershoot) {
  UseFrameRate(1.0 / 0.3);
  // The frame made here is the first to last 0.3 s, so the first step of each transition below
  // already uses the new length.
  Step();
  struct Case {
    bool clamp;
    TQEase::Type type;
    std::vector<float> expected;
  };
  // Frames of 0.3 s do not divide one second evenly: the fourth step is at 1.2 s. Without clamping
  // that overshoot is written as 1.2; with clamping the last value is exactly 1.0.
  for (const Case& c : {Case{false, TQEase::Type::LINEAR, {0.3f, 0.6f, 0.9f, 1.2f}}, Case{true, TQEase::Type::LINEAR, {0.3f, 0.6f, 0.9f, 1.0f}}}) {
    std::vector<float> got;
    bool done = false;
    host->StartCoroutine(CoroutineUtils::LerpFloat(0, 1, 1, [&](float v) { got.push_back(v); }, [&] { done = true; }, c.type, c.clamp));
    for (int i = 0; i < 6 && !done; ++i) Step();
    ASSERT_TRUE(done);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "clamp " << c.clamp << " step " << i;
  }
  // OUT_BACK overshoots the end only without clamping.
  for (bool clamp : {true, false}) {
    // OUT_BACK rises above 1 before its time is up, so limiting the time alone would not pass: the
    // clamp has to hold the value itself. Three seconds give about ten samples, enough for some to
    // fall in the overshoot.
    float maxSeen = 0;
    bool done = false;
    host->StartCoroutine(CoroutineUtils::LerpFloat(0, 1, 3, [&](float v) { maxSeen = std::max(maxSeen, v); }, [&] { done = true; },
                                                   TQEase::Type::OUT_BACK, clamp));
    for (int i = 0; i < 20 && !done; ++i) Step();
    if (clamp) EXPECT_LE(maxSeen, 1.0f);
    else EXPECT_GT(maxSeen, 1.0f);
  }
}

TEST_F(CoroutineUtilsTest, WaitsAgainstTheClock) {
  bool now = false, next = false;
  // Zero frames means the callback runs inside the start call; one frame means it waits for the
  // next Step.
  host->StartCoroutine(CoroutineUtils::WaitFrames(0, [&] { now = true; }));
  host->StartCoroutine(CoroutineUtils::WaitFrames(1, [&] { next = true; }));
  EXPECT_TRUE(now);
  EXPECT_FALSE(next);
  Step();
  EXPECT_TRUE(next);

  bool scaled = false, real = false;
  GameObject* stopper = GameObject::Create("stopper");
  stopper->AddComponent<TimeStopper>();
  host->StartCoroutine(CoroutineUtils::Delay(0.5f, [&] { scaled = true; }));
  host->StartCoroutine(CoroutineUtils::DelayRealtime(0.5f, [&] { real = true; }));
  // Eight frames go by, four times the delay on the real clock, while the scaled clock stands
  // still.
  Simulate(2.0);
  EXPECT_FALSE(scaled) << "no scaled time passes while a stopper exists";
  EXPECT_TRUE(real);
  DestroyImmediate(stopper);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the stopper restores the time scale it found";
  // The scaled delay was held and not dropped: it finishes once time moves again, and three frames
  // are more than its 0.5 s needs.
  Simulate(0.75);
  EXPECT_TRUE(scaled);
}

TEST_F(CoroutineUtilsTest, StoppedOrTargetGoneMeansNoCallback) {
  GameObject* target = GameObject::Create("target");
  // All three cases share this flag, so it has to stay false to the end of the test.
  bool called = false;
  host->StartCoroutine(CoroutineUtils::MoveTo(target->transform(), {}, {1, 0, 0}, 1, TQEase::Type::LINEAR, {}, [&] { called = true; }));
  DestroyImmediate(target);
  Simulate(2.0);
  EXPECT_FALSE(called);
  auto h = host->StartCoroutine(CoroutineUtils::Delay(0.25f, [&] { called = true; }));
  h.Stop();
  Simulate(1.0);
  EXPECT_FALSE(called);
  // An empty value callback ends the routine at once.
  auto empty = host->StartCoroutine(CoroutineUtils::LerpFloat(0, 1, 1, {}, [&] { called = true; }));
  EXPECT_FALSE(empty.IsRunning());
  EXPECT_FALSE(called);
}

TEST_F(CoroutineUtilsTest, PauseTimeScaleNestsAndAlwaysRestoresOne) {
  // Starting from 0.5 separates the two possible rules: the last pause to go sets the scale to 1,
  // not back to the value found. TimeStopper, in contrast, restores what it found.
  Time::SetTimeScale(0.5f);
  GameObject* a = GameObject::Create("a");
  a->AddComponent<TQCore::UI::PauseTimeScale>();
  GameObject* b = GameObject::Create("b");
  b->AddComponent<TQCore::UI::PauseTimeScale>();
  // One pause is left, so time must stay stopped. The scale comes back only when the second one
  // goes.
  DestroyImmediate(a);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  DestroyImmediate(b);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  SlowmoToggler* s = GameObject::Create("s")->AddComponent<SlowmoToggler>();
  s->Slowmo(true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  s->Slowmo(false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(CoroutineUtilsTest, AutoTransitionsOutliveTheirCaller) {
  Transform* t = GameObject::Create("t")->transform();
  GameObject* caller = GameObject::Create("caller");
  // No host is passed in, so the routine does not depend on any object of the caller, and
  // destroying one has no effect on it.
  auto h = TQGameplay::AutoExtensions::AutoScaleTo(t, Vector3::one(), Vector3(2, 2, 2), 0.5f);
  DestroyImmediate(caller);
  Simulate(1.0);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(t->localScale() == Vector3(2, 2, 2));
}

TEST_F(CoroutineUtilsTest, RotateBySpeedLastsTheInverseOfTheSpeedWhateverTheAngle) {
  for (float angle : {30.0f, 170.0f}) {
    SCOPED_TRACE(angle);
    Transform* t = GameObject::Create("r")->transform();
    std::vector<float> zs;
    bool done = false;
    int frames = 0;
    host->StartCoroutine(CoroutineUtils::Rotate(t, {0, 0, angle}, 2.0f, TQEase::Type::LINEAR, [&](Vector3 e) { zs.push_back(e.z); },
                                                [&] { done = true; }));
    ASSERT_EQ(zs.size(), 1u);
    EXPECT_NEAR(zs[0], 0.0f, 1e-3f) << "the first step writes the start (t = 0)";
    while (!done && frames < 10) {
      Step();
      ++frames;
    }
    EXPECT_EQ(frames, 2) << "half a turn's worth per 0.25 s frame at speed 2: ends when t reaches 1";
    // The values reported are those at t = 0 and t = 0.5. The end is written to the transform
    // without a call to the value callback, so a listener that needs the final angle must use the
    // completion callback.
    ASSERT_EQ(zs.size(), 2u);
    EXPECT_NEAR(zs[1], angle / 2.0f, 1e-2f) << "spherical interpolation halves the angle exactly";
    EXPECT_NEAR(t->eulerAngles().z, angle, 1e-3f);
  }
}

// The parent sits at x = 10 and is turned 90 degrees about z, so local and world values differ and
// a mix-up would show. Local (2, 0, 0) becomes world (10, 2, 0), and a local turn of 40 becomes
// 130.
TEST_F(CoroutineUtilsTest, LocalFormsWorkUnderAMovedAndTurnedParent) {
  Transform* parent = GameObject::Create("parent")->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  Transform* child = GameObject::Create("child", parent)->transform();
  std::vector<Vector3> moved;
  bool movedDone = false, turnedDone = false;
  host->StartCoroutine(CoroutineUtils::MoveToLocal(child, {0, 0, 0}, {2, 0, 0}, 0.5f, TQEase::Type::LINEAR,
                                                   [&](Vector3 v) { moved.push_back(v); }, [&] { movedDone = true; }));
  // Runs on the same child at the same time as the move. One writes only the position and the
  // other only the rotation, so they do not disturb each other.
  host->StartCoroutine(CoroutineUtils::RotateToLocal(child, {0, 0, 40}, 0.5f, TQEase::Type::LINEAR, {}, [&] { turnedDone = true; }));
  ASSERT_FALSE(moved.empty());
  EXPECT_NEAR(moved[0].x, 1.0f, 1e-5f) << "reports the local position it wrote";
  Simulate(1.0);
  ASSERT_TRUE(movedDone && turnedDone);
  EXPECT_NEAR(child->localPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child->position().x, 10.0f, 1e-4f) << "the parent's turn carries local +x to world +y";
  EXPECT_NEAR(child->position().y, 2.0f, 1e-4f);
  EXPECT_NEAR(child->localEulerAngles().z, 40.0f, 1e-3f);
  EXPECT_NEAR(child->eulerAngles().z, 130.0f, 1e-3f);
}

TEST_F(CoroutineUtilsTest, WaitForEndOfFrameCallsBackAfterTheFramesLateUpdate) {
  auto* probe = GameObject::Create("probe")->AddComponent<EndOfFrameProbe>();
  Step();
  // The count read after Step is still that of the frame just run, so all three entries must carry
  // it.
  const std::string f = std::to_string(Time::frameCount());
  EXPECT_EQ(probe->log, (std::vector<std::string>{"update " + f, "late " + f, "end " + f}));
}

TEST_F(CoroutineUtilsTest, CurveOverloadsFollowTheDesignersCurve) {
  // A curve that stays at 0 for the first half and then jumps to 1: far from linear.
  AnimationCurve step({Keyframe{0, 0, 0, 0}, Keyframe{0.5f, 0, 0, 0}, Keyframe{0.5001f, 1, 0, 0}, Keyframe{1, 1, 0, 0}});
  std::vector<float> floats;
  std::vector<Vector3> vectors;
  std::vector<Color> colours;
  host->StartCoroutine(CoroutineUtils::LerpFloat(0, 10, 1, [&](float v) { floats.push_back(v); }, {}, &step));
  host->StartCoroutine(CoroutineUtils::LerpVector({0, 0, 0}, {0, 4, 0}, 1, [&](Vector3 v) { vectors.push_back(v); }, &step));
  host->StartCoroutine(CoroutineUtils::LerpColour({0, 0, 0, 0}, {1, 1, 1, 1}, 1, [&](Color c) { colours.push_back(c); }, &step));
  Transform* t = GameObject::Create("t")->transform();
  host->StartCoroutine(CoroutineUtils::ScaleTo(t, {1, 1, 1}, {3, 3, 3}, 1, &step));
  EXPECT_FLOAT_EQ(t->localScale().x, 1.0f) << "a quarter of the way: still at the curve's 0";
  Step();  // t = 0.5
  Step();  // t = 0.75: past the jump
  EXPECT_FLOAT_EQ(t->localScale().x, 3.0f);
  Simulate(1.0);
  ASSERT_GE(floats.size(), 3u);
  EXPECT_NEAR(floats[0], 0.0f, 1e-4f);
  // Index 2 is the sample at 0.75, where a linear run would give 7.5. The vector and colour checks
  // below work in the same way.
  EXPECT_NEAR(floats[2], 10.0f, 1e-4f);
  ASSERT_GE(vectors.size(), 3u);
  EXPECT_NEAR(vectors[0].y, 0.0f, 1e-4f);
  EXPECT_NEAR(vectors[2].y, 4.0f, 1e-4f);
  ASSERT_GE(colours.size(), 3u);
  EXPECT_TRUE(Near(colours[0], {0, 0, 0, 0}));
  EXPECT_TRUE(Near(colours[2], {1, 1, 1, 1}));
  // A null curve is linear.
  std::vector<float> linear;
  // The cast makes the null pointer a curve, so that the curve overload is the one called.
  host->StartCoroutine(CoroutineUtils::LerpFloat(0, 1, 1, [&](float v) { linear.push_back(v); }, {}, static_cast<CoroutineUtils::Curve>(nullptr)));
  ASSERT_FALSE(linear.empty());
  EXPECT_NEAR(linear[0], 0.25f, 1e-5f);
}

TEST_F(CoroutineUtilsTest, VectorAndColourTransitionsInterpolateEveryComponent) {
  std::vector<Vector3> vectors;
  std::vector<Color> colours;
  bool vectorDone = false, colourDone = false;
  // The components go up, down and across zero, so one that was swapped or left out would show. At
  // a quarter of the way they are 0 + 1, 10 - 2 and -4 + 2.
  host->StartCoroutine(CoroutineUtils::LerpVector({0, 10, -4}, {4, 2, 4}, 1, [&](Vector3 v) { vectors.push_back(v); }, TQEase::Type::LINEAR,
                                                  [&] { vectorDone = true; }));
  host->StartCoroutine(CoroutineUtils::LerpColour({1, 0, 0.5f, 1}, {0, 1, 0.5f, 0}, 1, [&](Color c) { colours.push_back(c); },
                                                  TQEase::Type::LINEAR, [&] { colourDone = true; }));
  // Six frames, because the completion callback comes after the step that writes the last value.
  Simulate(1.5);
  ASSERT_TRUE(vectorDone && colourDone);
  ASSERT_EQ(vectors.size(), 5u) << "0.25, 0.5, 0.75, 1.0 and the clamped 1.25";
  EXPECT_TRUE(vectors[0] == Vector3(1, 8, -2));
  EXPECT_TRUE(vectors[4] == Vector3(4, 2, 4));
  ASSERT_EQ(colours.size(), 5u);
  EXPECT_TRUE(Near(colours[1], {0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(Near(colours[4], {0, 1, 0.5f, 0}));
}

TEST_F(CoroutineUtilsTest, UnscaledTransitionsRunWhileTimeIsStopped) {
  Time::SetTimeScale(0.0f);
  // The first step is taken inside the start call with the current frame's length. Without this
  // frame that would still be 0.25 s, and the scaled transform would move.
  Step();  // a frame on the stopped clock
  Transform* scaled = GameObject::Create("scaled")->transform();
  Transform* unscaled = GameObject::Create("unscaled")->transform();
  host->StartCoroutine(CoroutineUtils::MoveTo(scaled, {}, {1, 0, 0}, 0.5f, TQEase::Type::LINEAR, {}, {}, true, false));
  // The last argument selects the unscaled clock, and it is the only setting in which the two
  // moves differ.
  host->StartCoroutine(CoroutineUtils::MoveTo(unscaled, {}, {1, 0, 0}, 0.5f, TQEase::Type::LINEAR, {}, {}, true, true));
  bool turned = false;
  host->StartCoroutine(CoroutineUtils::RotateTo(unscaled, {0, 0, 90}, 0.5f, TQEase::Type::LINEAR, {}, [&] { turned = true; }, true, true));
  Simulate(1.0);
  EXPECT_FLOAT_EQ(scaled->position().x, 0.0f) << "no scaled time has passed";
  EXPECT_FLOAT_EQ(unscaled->position().x, 1.0f);
  EXPECT_TRUE(turned);
  Time::SetTimeScale(1.0f);
}

TEST_F(CoroutineUtilsTest, AutoLerpToRunsOnScaledTimeOnTheHost) {
  Time::SetTimeScale(0.5f);
  // As above, the first step needs a frame already measured at the new scale: 0.25 * 0.5 = 0.125.
  Step();  // a frame on the half-speed clock
  std::vector<float> got;
  bool done = false;
  auto h = TQGameplay::AutoExtensions::AutoLerpTo(0, 1, 1, [&](float v) { got.push_back(v); }, [&] { done = true; });
  ASSERT_FALSE(got.empty());
  EXPECT_NEAR(got[0], 0.125f, 1e-5f) << "a quarter-second frame at half speed";
  // Four more frames bring the scaled time to 0.125 + 4 * 0.125 = 0.625 s, short of the one second
  // asked for. The six frames after that take it past the end.
  Simulate(1.0);
  EXPECT_FALSE(done) << "half of the second has passed on the scaled clock";
  Simulate(1.5);
  EXPECT_TRUE(done);
  EXPECT_FALSE(h.IsRunning());
  Time::SetTimeScale(1.0f);
}

TEST_F(CoroutineUtilsTest, SpriteMaterialAndRendererColours) {
  auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
  std::vector<Color> reported;
  host->StartCoroutine(CoroutineUtils::LerpSpriteColour(sprite, {0, 0, 0, 1}, {1, 1, 1, 1}, 1, TQEase::Type::LINEAR,
                                                        [&](Color c) { reported.push_back(c); }));
  EXPECT_TRUE(Near(sprite->GetColor(), {0.25f, 0.25f, 0.25f, 1})) << "written inside the start call";
  ASSERT_EQ(reported.size(), 1u);

  auto material = std::make_shared<Material>(nullptr, "m");
  material->SetColor("_Color", {1, 0, 0, 1});
  host->StartCoroutine(CoroutineUtils::LerpMaterialColour(material, {1, 0, 0, 1}, {0, 0, 1, 1}, 1));
  auto shared = std::make_shared<Material>(nullptr, "shared");
  shared->SetColor("_Color", {0.2f, 0.4f, 0.6f, 1});
  auto* renderer = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
  // Another renderer could hold the same material, so a fade written to it would recolour both.
  // The renderer swaps in an instance of its own, and sharedMaterial() no longer returns the one
  // assigned here.
  renderer->sharedMaterials = {shared};
  host->StartCoroutine(CoroutineUtils::LerpRendererColour(renderer, {0, 0, 0, 1}, {0, 1, 0, 1}, 1, TQEase::Type::LINEAR));
  Simulate(1.5);
  EXPECT_TRUE(Near(sprite->GetColor(), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(MainColour(*material), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(renderer->GetColor(), {0, 1, 0, 1}));
  EXPECT_NE(renderer->sharedMaterial(), shared) << "the renderer fades its own instance";
  EXPECT_TRUE(Near(MainColour(*shared), {0.2f, 0.4f, 0.6f, 1})) << "the shared material is untouched";
}

TEST_F(CoroutineUtilsTest, MaterialAndRendererAlphaKeepTheColourFoundAtTheCall) {
  auto material = std::make_shared<Material>(nullptr, "m");
  material->SetColor("_Color", {0.1f, 0.2f, 0.3f, 1});
  std::vector<float> alphas;
  host->StartCoroutine(CoroutineUtils::LerpAlpha(material, 1.0f, 0.0f, 1, TQEase::Type::LINEAR, [&](float a) { alphas.push_back(a); }));
  // The fade has already taken r, g and b, so this change is overwritten at its next step. Alpha
  // is set to 0.75, the value the first step wrote, so only the other three channels differ.
  material->SetColor("_Color", {0.9f, 0.9f, 0.9f, 0.75f});  // r, g, b changed while the fade runs

  auto shared = std::make_shared<Material>(nullptr, "shared");
  shared->SetColor("_Color", {0.5f, 0.6f, 0.7f, 1});
  auto* renderer = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
  renderer->sharedMaterials = {shared};
  bool rendererDone = false;
  host->StartCoroutine(CoroutineUtils::LerpAlpha(renderer, 1.0f, 0.2f, 1, TQEase::Type::LINEAR, {}, [&] { rendererDone = true; }));
  Simulate(1.5);
  ASSERT_EQ(alphas.size(), 5u);
  EXPECT_NEAR(alphas[0], 0.75f, 1e-5f);
  EXPECT_TRUE(Near(MainColour(*material), {0.1f, 0.2f, 0.3f, 0}));
  EXPECT_TRUE(rendererDone);
  // The renderer form follows the same rule: r, g and b come from the shared material, and only
  // alpha moves, on the renderer's own copy.
  EXPECT_TRUE(Near(renderer->GetColor(), {0.5f, 0.6f, 0.7f, 0.2f}));
  EXPECT_TRUE(Near(MainColour(*shared), {0.5f, 0.6f, 0.7f, 1}));

  // A renderer destroyed mid-fade: no more writes, no callback.
  auto* doomed = GameObject::Create("doomed")->AddComponent<MeshRenderer>();
  doomed->sharedMaterials = {std::make_shared<Material>(nullptr, "d")};
  bool called = false;
  host->StartCoroutine(CoroutineUtils::LerpAlpha(doomed, 1.0f, 0.0f, 1, TQEase::Type::LINEAR, {}, [&] { called = true; }));
  DestroyImmediate(doomed->gameObject());
  Simulate(1.5);
  EXPECT_FALSE(called);
  // A material whose last holder let go: the same.
  auto dropped = std::make_shared<Material>(nullptr, "x");
  host->StartCoroutine(CoroutineUtils::LerpMaterialColour(dropped, {0, 0, 0, 1}, {1, 1, 1, 1}, 1, TQEase::Type::LINEAR, {}, [&] { called = true; }));
  // The routine must not keep the material alive. If it owned a share, the fade would run to its
  // end and the callback would fire.
  dropped.reset();
  Simulate(1.5);
  EXPECT_FALSE(called);
}

TEST_F(CoroutineUtilsTest, EveryColourAndAlphaTargetFollowsADesignersCurve) {
  // 0 until half way, then 1: a target that ignored the curve would be a quarter of the way at once.
  AnimationCurve step({Keyframe{0, 0, 0, 0}, Keyframe{0.5f, 0, 0, 0}, Keyframe{0.5001f, 1, 0, 0}, Keyframe{1, 1, 0, 0}});
  auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
  auto material = std::make_shared<Material>(nullptr, "m");
  auto* renderer = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
  renderer->sharedMaterials = {std::make_shared<Material>(nullptr, "r")};
  auto faded = std::make_shared<Material>(nullptr, "f");
  // Alpha starts at 1, so reading 0 after the first step proves that the fade wrote it.
  faded->SetColor("_Color", {1, 1, 1, 1});
  auto* fadedRenderer = GameObject::Create("fadedMesh")->AddComponent<MeshRenderer>();
  fadedRenderer->sharedMaterials = {std::make_shared<Material>(nullptr, "fr")};
  fadedRenderer->SetColor({1, 1, 1, 1});
  // Pairs each routine with a way to read its target afresh, so one loop can check all five forms
  // at the same moments.
  struct Case {
    const char* form;
    Routine routine;
    std::function<float()> value;  // the red of a colour form, the alpha of an alpha form
  };
  Case cases[] = {
      {"LerpSpriteColour", CoroutineUtils::LerpSpriteColour(sprite, {0, 0, 0, 1}, {1, 1, 1, 1}, 1, &step),
       [&] { return sprite->GetColor().r; }},
      {"LerpMaterialColour", CoroutineUtils::LerpMaterialColour(material, {0, 0, 0, 1}, {1, 1, 1, 1}, 1, &step),
       [&] { return MainColour(*material).r; }},
      {"LerpRendererColour", CoroutineUtils::LerpRendererColour(renderer, {0, 0, 0, 1}, {1, 1, 1, 1}, 1, &step),
       [&] { return renderer->GetColor().r; }},
      {"LerpAlpha(material)", CoroutineUtils::LerpAlpha(faded, 0.0f, 1.0f, 1, &step), [&] { return MainColour(*faded).a; }},
      {"LerpAlpha(renderer)", CoroutineUtils::LerpAlpha(fadedRenderer, 0.0f, 1.0f, 1, &step),
       [&] { return fadedRenderer->GetColor().a; }},
  };
  // Starting a routine moves it out of its case. The loops that follow may use only the name and
  // the reader.
  for (Case& c : cases) host->StartCoroutine(std::move(c.routine));
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.value(), 0.0f) << c.form << ": a quarter of the way, still at the curve's 0";
  // The start call covered 0.25 and these two frames reach 0.75, beyond the jump in the curve.
  Step();
  Step();
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.value(), 1.0f) << c.form << ": three quarters of the way, past the jump";
}

TEST_F(CoroutineUtilsTest, AutoColourAndAlphaFormsRunOnTheHost) {
  auto* sprite = GameObject::Create("sprite")->AddComponent<SpriteRenderer>();
  auto material = std::make_shared<Material>(nullptr, "m");
  material->SetColor("_Color", {1, 1, 1, 1});
  auto* renderer = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
  renderer->sharedMaterials = {std::make_shared<Material>(nullptr, "r")};
  namespace AE = TQGameplay::AutoExtensions;
  // The target's type picks the overload. The returned handles are dropped here, which does not
  // stop the routines: each still reaches its end value.
  AE::AutoLerpColourTo(sprite, Color{1, 1, 1, 1}, Color{0, 0, 0, 1}, 0.5f);
  AE::AutoLerpColourTo(renderer, Color{0, 0, 0, 1}, Color{1, 0, 0, 1}, 0.5f, TQEase::Type::LINEAR);
  AE::AutoLerpAlphaTo(material, 1.0f, 0.5f, 0.5f);
  Simulate(1.0);
  EXPECT_TRUE(Near(sprite->GetColor(), {0, 0, 0, 1}));
  EXPECT_TRUE(Near(renderer->GetColor(), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(MainColour(*material), {1, 1, 1, 0.5f}));
  // Started only after the colour fade on the same renderer has ended, so two routines never write
  // to it at once. Half a second takes more than the first step, so the handle still reports
  // running.
  auto h = AE::AutoLerpAlphaTo(renderer, 1.0f, 0.0f, 0.5f);
  EXPECT_TRUE(h.IsRunning());
  Simulate(1.0);
  EXPECT_NEAR(renderer->GetColor().a, 0.0f, 1e-5f);
}

}  // namespace
