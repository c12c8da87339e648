// A developer tool holding the input: the game's view goes quiet, the tool's keeps everything.

#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

using Engine::Input;
using Engine::KeyCode;

// Feeds Input directly and compares two views of the same frame: the plain queries, which the
// capture silences, and Input::Raw, which it does not. Fed events are read after BeginFrame, and
// the static state is reset around each test so no capture leaks out.
class InputCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

TEST_F(InputCaptureTest, WhileCapturedTheGameSeesNothingAndTheToolSeesEverything) {
  Input::FeedPointerPosition({100, 200});
  Input::BeginFrame();
  // Set after a frame with the pointer at (100, 200), the position the game's view then holds.
  Input::SetCaptured(true);

  Input::FeedPointerPosition({300, 400});
  Input::FeedMouseButton(0, true);
  Input::FeedFinger(2, Input::FingerEvent::Down, {50, 60});
  Input::FeedKey(KeyCode::DownArrow, true);
  Input::FeedKey(KeyCode::Escape, true);
  Input::BeginFrame();

  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetFinger(2));
  EXPECT_FALSE(Input::GetFingerDown(2));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::DownArrow));
  EXPECT_EQ(Input::mousePosition().x, 100.0f) << "the game's pointer stays where the capture found it";
  EXPECT_EQ(Input::mousePosition().y, 200.0f);

  EXPECT_TRUE(Input::Raw::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::Raw::GetKeyDown(KeyCode::DownArrow));
  EXPECT_EQ(Input::Raw::mousePosition().x, 300.0f);

  // The capture is still on, so this release reaches Raw alone.
  Input::FeedMouseButton(0, false);
  Input::FeedKey(KeyCode::Escape, false);
  Input::BeginFrame();
  EXPECT_TRUE(Input::Raw::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "a release the game never saw pressed is not shown either";
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputCaptureTest, ReleasingTheCaptureGivesTheGameItsInputBack) {
  Input::SetCaptured(true);
  Input::FeedKey(KeyCode::Space, true);
  Input::BeginFrame();
  Input::SetCaptured(false);
  // No new frame is needed: Space is still held, so GetKey reports it as soon as the capture ends.
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));

  Input::FeedPointerPosition({10, 20});
  Input::FeedMouseButton(0, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The held mouse button counts as one touch, though no finger was fed.
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::mousePosition().x, 10.0f);
}

}  // namespace
