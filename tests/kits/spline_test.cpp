// Splines: evaluation, distribution by length, editing with control-point modes, the nearest
// point, and the repairs and counted loops that keep bad input from going out of range.

#include <gtest/gtest.h>

#include <cmath>

#include "kits/patterns/PatternDrawer.h"
#include "kits/splines/SplineDrawer.h"
#include "kits/splines/SplinePlacer.h"
#include "tests/kits/paths_fixture.h"

namespace {

using Engine::Vector3;
using MillraceTest::ExpectNear;
using TQGameplay::Spline;
using Mode = Spline::BezierControlPointMode;

// Step, MakeSpline, Straight, LoadSpline and the captured m_log are inherited from the fixture, so
// the tests below hold little besides input and expected values.
class SplineTest : public MillraceTest::PathsFixture {};

// The reset segment has its four points on the x axis at 1, 2, 3 and 4. One curve has two anchors,
// hence two modes.
TEST_F(SplineTest, AFreshSplineIsTheStraightResetSegment) {
  Spline* s = Engine::GameObject::Create("S")->AddComponent<Spline>();
  EXPECT_EQ(s->CurveCount(), 1);
  EXPECT_EQ(s->Modes().size(), 2u);
  // The cubic at 0.5 weighs its points 1, 3, 3, 1 over 8: (1 + 6 + 9 + 4) / 8 = 2.5.
  ExpectNear(s->GetPointInternal(0.5f, false), {2.5f, 0, 0});
  ExpectNear(s->GetPoint(-3.0f), {1, 0, 0}, 1e-4f, "below 0: the first anchor");
  ExpectNear(s->GetPoint(1.0f), {4, 0, 0}, 1e-4f, "1: the last anchor");
  ExpectNear(s->GetPoint(7.0f), {4, 0, 0}, 1e-4f, "past 1: the last anchor");
  // Comparisons with NaN are false, so a clamp built from plain less-than and greater-than tests
  // would let it through. The result is pinned to the first anchor so that no NaN reaches a
  // transform.
  ExpectNear(s->GetPoint(std::nanf("")), {1, 0, 0}, 1e-4f, "not a number: the start");
}

// Four points select the cubic overloads, three the quadratic ones. Cubic at 0.5: x = (0 + 0 + 6 +
// 2) / 8 = 1 and y = (0 + 6 + 6 + 0) / 8 = 1.5. Its derivative at 0 is 3 * (b - a) = (0, 6, 0).
TEST_F(SplineTest, CurveFormulas) {
  Vector3 a(0, 0, 0), b(0, 2, 0), c(2, 2, 0), d(2, 0, 0);
  ExpectNear(Spline::GetPoint(a, b, c, d, 0.5f), {1, 1.5f, 0});
  ExpectNear(Spline::GetFirstDerivative(a, b, c, d, 0.0f), {0, 6, 0});
  ExpectNear(Spline::GetPoint(a, b, c, d, 2.0f), d, 1e-6f, "clamped");
  ExpectNear(Spline::GetPoint(a, b, c, 0.5f), {0.5f, 1.5f, 0});
  // At t = 2 the formula 2(1 - t)(b - a) + 2t(c - b) gives (0, -4, 0) + (8, 0, 0). Clamping t to 1
  // would give (4, 0, 0) instead.
  ExpectNear(Spline::GetFirstDerivative(a, b, c, 2.0f), {8, -4, 0}, 1e-5f, "the quadratic derivative is not clamped");
}

// The curves are 1 and 3 long out of 4, so they take 0.25 and 0.75 of the parameter range. A
// distributed t is first matched to a curve's share and then rescaled within it: (0.625 - 0.25) /
// 0.75 = 0.5, the middle of the second curve.
TEST_F(SplineTest, DistributedEvaluationSharesTheRangeByLength) {
  Spline* s = MakeSpline(Straight({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}));
  ASSERT_EQ(s->SegmentDistribution().size(), 2u);
  EXPECT_NEAR(s->SegmentDistribution()[0], 0.25f, 1e-4f);
  EXPECT_NEAR(s->SegmentDistribution()[1], 0.75f, 1e-4f);
  ExpectNear(s->GetPointInternal(0.25f, true), {1, 0, 0}, 1e-3f, "the end of the first curve");
  ExpectNear(s->GetPointInternal(0.625f, true), {2.5f, 0, 0}, 1e-3f, "the second curve at 0.5");
  // Without distribution both curves get an equal half: 0.625 * 2 = 1.25, which is the second
  // curve at 0.25.
  ExpectNear(s->GetPointInternal(0.625f, false), Spline::GetPoint({1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, 0.25f), 1e-4f,
             "raw parameter");
}

// With all seven points in one place the total length is 0, and dividing by it would give NaN
// shares. The fallback is an equal share for each curve.
TEST_F(SplineTest, NoLengthGivesEqualSharesNotNaN) {
  Spline* flat = MakeSpline(std::vector<Vector3>(7, Vector3(2, 2, 2)));
  for (float share : flat->SegmentDistribution()) EXPECT_FLOAT_EQ(share, 0.5f);
  // The second curve has no length while the first has.
  Spline* half = MakeSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}});
  // By length the shares would be 1 and 0. A curve with a zero share has no range to rescale t
  // into, so one flat curve is enough to put the whole spline on equal shares.
  for (float share : half->SegmentDistribution()) EXPECT_FLOAT_EQ(share, 0.5f);
  half->SetDistributedEvaluation(true);
  // The values fall in both curves and on their border at 0.5, so the flat curve is evaluated as
  // well.
  for (float t : {0.0f, 0.3f, 0.5f, 0.7f, 0.99f}) {
    Vector3 p = half->GetPoint(t);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << t;
  }
}

TEST_F(SplineTest, LengthIsCountedInWholeStepsEvenBelowFloatPrecision) {
  Spline* s = MakeSpline(Straight({{0, 0, 0}, {10, 0, 0}}));
  EXPECT_NEAR(s->GetLengthApproximately(0, 1, 100), 10.0f, 1e-3f);
  EXPECT_NEAR(s->GetLengthApproximately(1, 0, 100), 10.0f, 1e-3f) << "ends in either order";
  // The range becomes 0..0.5, half of the 10 units. Seven steps are enough because a straight line
  // loses nothing to chords.
  EXPECT_NEAR(s->GetLengthApproximately(-5, 0.5f, 7), 5.0f, 1e-3f) << "clamped to 0..1";
  // A step of (b - a) / 1000 is far below the spacing of floats near 1: counted steps end.
  float tiny = s->GetLengthApproximately(0.99999994f, 1.0f, 1000);
  // 0.99999994 is the float just below 1, so adding the tiny step would leave t unchanged and a
  // loop waiting for t to reach b would not end. The true length is about 6e-7; the upper bound
  // leaves room for rounding.
  EXPECT_GE(tiny, 0.0f);
  EXPECT_LT(tiny, 1e-4f);
  // The step size is 1 / accuracy held within 0.001..0.2, and the count is its inverse. Accuracy 0
  // therefore gets the largest step, 0.2, and 5 steps.
  EXPECT_EQ(Spline::StepCount(0), 5);
  EXPECT_EQ(Spline::StepCount(100), 100);
  EXPECT_EQ(Spline::StepCount(1e9f), 1000) << "the step is at least 0.001";
  EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(-3), 0.2f);
  // 1 / 2 would be a step of 0.5, which is over the limit and comes down to 0.2.
  EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(2), 0.2f);
}

// The search walks t from 0 in accuracy steps and leaves out 1 itself. The result can thus stop
// short of the end by up to one step, and callers that need the last anchor have to ask for it
// with GetPoint(1).
TEST_F(SplineTest, ClosestPointSamplesBelowOneOnly) {
  Spline* s = MakeSpline(Straight({{0, 0, 0}, {10, 0, 0}}));
  float t = -1;
  ExpectNear(s->FindClosestPoint({20, 0, 0}, t, 0), {8, 0, 0}, 1e-4f, "accuracy 0 samples 0, 0.2 .. 0.8");
  EXPECT_FLOAT_EQ(t, 0.8f);
  // The point lies 5 units off the line, which doesn't change which sample is nearest: x = 10t, so
  // 3.3 is t = 0.33.
  s->FindClosestPoint({3.3f, 5, 0}, t, 1000);
  EXPECT_NEAR(t, 0.33f, 1e-3f);
  s->transform()->SetPosition({0, 4, 0});
  ExpectNear(s->FindClosestPoint({5, 4, 0}, t, 100), {5, 4, 0}, 1e-4f, "in world coordinates, after the move");
  s->SetControlPoint(3, {10, 10, 0});
  // 0.99 is the last sample at accuracy 100. The search has to follow the moved control point, not
  // samples from the searches before it.
  ExpectNear(s->FindClosestPoint({20, 20, 0}, t, 100), s->GetPoint(0.99f), 1e-3f, "after an edit");
}

// The index counts anchors, not control points. One new anchor brings two handles, so 4 points
// become 7 and 2 modes become 3. The anchor lands at 2.5, halfway between 1 and 4, with its
// handles one unit to either side.
TEST_F(SplineTest, AddPointAtIndexInsertsAnAnchorHalfway) {
  Spline* s = Engine::GameObject::Create("S")->AddComponent<Spline>();
  s->AddPointAtIndex(1);
  ASSERT_EQ(s->ControlPointCount(), 7);
  EXPECT_EQ(s->Modes().size(), 3u);
  ExpectNear(s->GetControlPoint(2), {1.5f, 0, 0});
  ExpectNear(s->GetControlPoint(3), {2.5f, 0, 0});
  ExpectNear(s->GetControlPoint(4), {3.5f, 0, 0});
  // This is the old handle at x = 3, moved from index 2 to index 5 by the three inserted points.
  ExpectNear(s->GetControlPoint(5), {3, 0, 0});
  // Index 0 has no anchor before it, so there is no curve to halve.
  s->AddPointAtIndex(0);
  s->AddPointAtIndex(9);
  EXPECT_EQ(s->ControlPointCount(), 7) << "0 and indices past the end add nothing";
}

// Points 2, 3 and 4 form one group: the anchor at 3 and the handles on either side. Setting a mode
// or moving a point enforces the mode on the whole group, so one edit can change three stored
// points.
TEST_F(SplineTest, AlignedAndMirroredAnchorsMoveTheirHandles) {
  Spline* s = MakeSpline({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 2, 0}, {5, 0, 0}, {6, 0, 0}});
  s->SetControlPointMode(3, Mode::Aligned);
  // Aligning from the anchor swings the handle after it opposite the one before.
  Vector3 before = s->GetControlPoint(2), after = s->GetControlPoint(4);
  // The anchor moves by (0, 5, 0) and both handles must shift with it. Otherwise handle 2 would no
  // longer sit at its offset of (-1, 1, 0) from the anchor.
  s->SetControlPoint(3, {3, 5, 0});
  ExpectNear(s->GetControlPoint(2) - Vector3(3, 5, 0), before - Vector3(3, 0, 0), 1e-4f, "the anchor carries its handles");
  after = s->GetControlPoint(4);
  float afterDistance = Vector3::Distance(after, s->GetControlPoint(3));
  // Handle 2 now points along -x from the anchor, so handle 4 must point along +x. Aligned matches
  // the direction alone and leaves the other handle's distance as it was.
  s->SetControlPoint(2, {1, 5, 0});
  ExpectNear(s->GetControlPoint(4), Vector3(3 + afterDistance, 5, 0), 1e-4f, "opposite, at its old distance");
  s->SetControlPointMode(3, Mode::Mirrored);
  // Mirrored matches the distance too: 2 * (3, 5, 0) - (2, 3, 0) = (4, 7, 0).
  s->SetControlPoint(2, {2, 3, 0});
  ExpectNear(s->GetControlPoint(4), {4, 7, 0}, 1e-4f, "the exact mirror");
  // The mode was set through index 3 and is read through its handle, since a handle shares its
  // anchor's mode.
  EXPECT_EQ(s->GetControlPointMode(4), Mode::Mirrored);
}

// Four anchors make ten points, so index 9 is the closing anchor and must stay equal to index 0.
// Handles 1 and 8 are the two sides of the seam.
TEST_F(SplineTest, ALoopClosesOnItsFirstAnchor) {
  Spline* s = MakeSpline(Straight({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  s->SetControlPointMode(0, Mode::Mirrored);
  s->SetLoop(true);
  ExpectNear(s->GetControlPoint(9), s->GetControlPoint(0));
  // Mirrored was set on the first anchor before the loop was closed, and closing passes that mode
  // to the last one.
  EXPECT_EQ(s->Modes().back(), Mode::Mirrored);
  s->SetControlPoint(0, {0, -1, 0});
  ExpectNear(s->GetControlPoint(9), {0, -1, 0}, 1e-5f, "the closing point follows");
  ExpectNear(s->GetControlPoint(1) - s->GetControlPoint(0), s->GetControlPoint(0) - s->GetControlPoint(8), 1e-4f,
             "mirrored across the seam");
}

// A list is sound when it has 3n + 1 points, n at least 1, and one mode per anchor. Unsound point
// counts end as a single curve of 4 points; with sound points only the mode list is resized, up
// from 1 to 3 or down from 4 to 2.
TEST_F(SplineTest, BadPointAndModeListsAreRepairedWithAMessage) {
  struct Case {
    nlohmann::json fields;
    int points, modes;
    const char* message;
  };
  auto pts = [](int n) {
    nlohmann::json a = nlohmann::json::array();
    for (int i = 0; i < n; ++i) a.push_back({i, 0, 0});
    return a;
  };
  for (const Case& c : {Case{{{"m_points", pts(2)}}, 4, 2, "2 points are not a curve"},
                        Case{{{"m_points", pts(6)}, {"m_modes", {"Free", "Free"}}}, 4, 2, "6 points are not 3n + 1"},
                        Case{{{"m_points", pts(7)}, {"m_modes", {"Aligned"}}}, 7, 3, "1 control-point modes for 3 anchors"},
                        Case{{{"m_points", pts(4)}, {"m_modes", {"Free", "Free", "Free", "Free"}}}, 4, 2, "4 control-point modes"}}) {
    // Cleared per case, so a message from an earlier case can't satisfy the search below.
    m_log.clear();
    Spline* s = LoadSpline(c.fields);
    ASSERT_NE(s, nullptr) << c.fields.dump();
    EXPECT_EQ(s->ControlPointCount(), c.points) << c.fields.dump();
    EXPECT_EQ(s->Modes().size(), static_cast<size_t>(c.modes)) << c.fields.dump();
    EXPECT_NE(m_log.find(c.message), std::string::npos) << m_log;
    EXPECT_NE(m_log.find("Loaded"), std::string::npos) << "names the object: " << m_log;
    // Evaluating the end shows that the repaired lists work together, beyond having the right
    // sizes.
    Vector3 end = s->GetPoint(1.0f);
    EXPECT_TRUE(std::isfinite(end.x));
  }
  m_log.clear();
  LoadSpline({{"m_points", pts(7)}, {"m_modes", {"Free", "Aligned", "Free"}}});
  EXPECT_EQ(m_log.find("spline"), std::string::npos) << "a sound spline loads quietly: " << m_log;
}

// A fresh spline has indices 0 to 3, which makes 4 the first one past the end. Indices throw,
// unlike the curve parameter t, which is clamped.
TEST_F(SplineTest, IndicesOutsideThePointsAreRefused) {
  Spline* s = Engine::GameObject::Create("S")->AddComponent<Spline>();
  EXPECT_THROW(s->GetControlPoint(4), std::out_of_range);
  EXPECT_THROW(s->SetControlPoint(-1, {}), std::out_of_range);
  EXPECT_THROW(s->SetControlPointMode(99, Mode::Aligned), std::out_of_range);
  EXPECT_THROW(s->GetControlPointMode(-2), std::out_of_range);
}

// The flag changes both directions: GetPoint then returns the stored coordinates without applying
// the transform, and SetControlPoint takes a world point and converts it before storing, here 14 -
// 10 = 4.
TEST_F(SplineTest, WorldSpaceAndObjectSpaceEditing) {
  Spline* s = Engine::GameObject::Create("S")->AddComponent<Spline>();
  s->transform()->SetPosition({10, 0, 0});
  ExpectNear(s->GetPoint(0.0f), {11, 0, 0}, 1e-5f, "stored points are the object's");
  s->SetIsInWorldSpace(true);
  ExpectNear(s->GetPoint(0.0f), {1, 0, 0});
  s->SetControlPoint(3, {14, 0, 0});
  ExpectNear(s->GetControlPoint(3), {4, 0, 0}, 1e-5f, "a world point stored in the object's coordinates");
}

// The straight segment has its handles at 1 and 2, so the derivative is 3 along x. GetVelocity
// then subtracts the local position: (3, 0, 0) - (1, 1, 0) = (2, -1, 0).
TEST_F(SplineTest, VelocityIsTheDerivativeMinusTheLocalPosition) {
  Spline* s = MakeSpline(Straight({{0, 0, 0}, {3, 0, 0}}));
  ExpectNear(s->GetVelocityGlobal(0.5f), {3, 0, 0});
  s->transform()->SetLocalPosition({1, 1, 0});
  ExpectNear(s->GetVelocity(0.5f), {2, -1, 0});
}

TEST_F(SplineTest, TheDrawerSamplesAccuracyPlusOnePoints) {
  Spline* s = MakeSpline(Straight({{0, 0, 0}, {3, 0, 0}}));
  auto* d = s->gameObject()->AddComponent<TQGameplay::SplineDrawer>();
  // The spline must be assigned before the first Step, or the drawer reports a null spline.
  d->m_spline = s;
  Step();
  ASSERT_NE(d->LineRender(), nullptr);
  // The default accuracy gives 100 intervals, and both ends are drawn, hence 101 points with the
  // spline's end at index 100.
  EXPECT_EQ(d->LineRender()->positionCount(), 101);
  EXPECT_EQ(d->LineRender()->gameObject()->name(), "LineRender");
  ExpectNear(d->LineRender()->GetPosition(100), {3, 0, 0});
  d->m_accuracy = 5000;
  d->Fill();
  EXPECT_EQ(d->LineRender()->positionCount(), 1001) << "kept within 2..1000";
  // A negative accuracy is not raised to the lower limit of 2; it empties the line.
  d->m_accuracy = -1;
  d->Fill();
  EXPECT_EQ(d->LineRender()->positionCount(), 0);
}

TEST_F(SplineTest, ADrawerOrPlacerWithoutASplineSaysSo) {
  Engine::GameObject::Create("LonelyDrawer")->AddComponent<TQGameplay::SplineDrawer>();
  Engine::GameObject::Create("LonelyPlacer")->AddComponent<TQGameplay::SplinePlacer>();
  Step();
  EXPECT_NE(m_log.find("Spline is null (LonelyDrawer)"), std::string::npos) << m_log;
  EXPECT_NE(m_log.find("Spline is null (LonelyPlacer)"), std::string::npos) << m_log;
}

TEST_F(SplineTest, TheDrawersTakeTheirLineMaterialFromData) {
  const nlohmann::json fields = {{"m_lineMat", "Materials/Wheel"}};
  auto* spline = LoadComponent<TQGameplay::SplineDrawer>("SplineDrawer", fields);
  ASSERT_NE(spline, nullptr) << m_log;
  ASSERT_NE(spline->m_lineMat, nullptr);
  EXPECT_TRUE(spline->m_lineMat->name().ends_with("Materials/Wheel.json")) << spline->m_lineMat->name();
  auto* pattern = LoadComponent<TQGameplay::PatternDrawer>("PatternDrawer", fields);
  ASSERT_NE(pattern, nullptr) << m_log;
  // The pointers are compared: both drawers hold the same material object, so a change made to it
  // through one shows in the other.
  EXPECT_EQ(pattern->m_lineMat, spline->m_lineMat) << "one material for both";
}

// Parameters(n) lists i / n for the values below 1, so the spline's end gets no copy and a closed
// loop doesn't receive two at its seam.
TEST_F(SplineTest, PlacementParametersAreCountedAndCapped) {
  using TQGameplay::SplinePlacer;
  auto three = SplinePlacer::Parameters(3);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_FLOAT_EQ(three[1], 1.0f / 3);
  EXPECT_FLOAT_EQ(three[2], 2.0f / 3);
  // The spacing is 1 / 2.5 = 0.4, and the next value, 1.2, is past the end.
  EXPECT_EQ(SplinePlacer::Parameters(2.5f).size(), 3u) << "0, 0.4, 0.8";
  EXPECT_EQ(SplinePlacer::Parameters(0).size(), 0u);
  EXPECT_EQ(SplinePlacer::Parameters(-4).size(), 0u);
  // The cap keeps a mistyped count from spawning a billion objects.
  EXPECT_EQ(SplinePlacer::Parameters(1e9f).size(), static_cast<size_t>(SplinePlacer::MAX_COPIES));
}

// GetPoints must clamp, distribute and transform just as GetPoint does, so the spline is curved,
// moved and scaled unevenly, and the inputs include values outside 0..1. Change the two methods
// together.
TEST_F(SplineTest, PointsInBulkAreThePointsOneByOne) {
  Spline* s = MakeSpline({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 0, 0}, {5, 1, 0}, {6, 3, 2}, {9, 0, 0}});
  s->SetDistributedEvaluation(true);
  s->transform()->SetPosition({1, 2, 3});
  s->transform()->SetLocalScale({2, 1, 1});
  std::vector<float> ts{-1.0f, 0.0f, 0.1f, 0.33f, 0.5f, 0.9999f, 1.0f, 3.0f};
  auto bulk = s->GetPoints(ts);
  ASSERT_EQ(bulk.size(), ts.size());
  for (size_t i = 0; i < ts.size(); ++i) ExpectNear(bulk[i], s->GetPoint(ts[i]), 1e-4f, "t " + std::to_string(ts[i]));
}

TEST_F(SplineTest, ThePlacerPutsCopiesAlongTheSpline) {
  Spline* s = MakeSpline(Straight({{0, 0, 0}, {6, 0, 0}}));
  auto* placer = s->gameObject()->AddComponent<TQGameplay::SplinePlacer>();
  placer->m_spline = s;
  placer->m_objectToSpawn = Engine::Prefab::FromJson({{"type", "Prefab"}, {"root", {{"name", "Bead"}}}}, "test/Bead.json");
  // Set before Step because the copies are placed during it.
  placer->m_faceDirection = true;
  Step();
  ASSERT_EQ(placer->copies().size(), 3u);
  // The default count is 3, so the copies sit at 0, 1/3 and 2/3; this one is at x = 2.
  ExpectNear(placer->copies()[1]->transform()->position(), s->GetPoint(1.0f / 3), 1e-4f);
  // As children of the spline's object the copies move along with it.
  EXPECT_EQ(placer->copies()[1]->transform()->parent(), s->transform());
  ExpectNear(placer->copies()[0]->transform()->forward(), {1, 0, 0}, 1e-4f, "faces along the spline");
}

}  // namespace
