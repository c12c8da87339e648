// The window's SDL events in the engine's terms: pointer positions from window points to drawable
// pixels with y up, buttons, touch-made mouse events left to the fingers, touches as fingers,
// keys fed to Input with presses reported, and closing, focus and minimising as window events.

#include <gtest/gtest.h>

#include <vector>

#include "engine/gpu/sdl_events.h"
#include "engine/input/input.h"

namespace {

using Engine::Input;
using Engine::KeyCode;
using Engine::Vector2;
using Engine::WindowEvent;
using Engine::GpuDetail::SdlEventTranslator;

// A high-density window: 540x960 points, a drawable of twice as many pixels each way.
constexpr Engine::Vector2Int DRAWABLE{1080, 1920};
// Half of DRAWABLE each way, so a mouse position in points is multiplied by 1080/540 = 2 and
// 1920/960 = 2 to reach pixels. The positions expected below rest on this ratio.
constexpr Engine::Vector2Int POINTS{540, 960};

// The members of SDL_Event share storage, so only the one that belongs to the type is filled; for
// a motion the button argument is ignored. Passing SDL_TOUCH_MOUSEID as which marks an event that
// SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// Touch positions are fractions of the window from 0 to 1 with y down, not points as for the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A non-zero repeat marks a key-down sent because the key is being held, not a new press.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// Window events share a single SDL type; what happened is told by the id in the window member.
SDL_Event Window(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

// Input is static state shared by the tests of the process, so it is cleared on both sides of each
// one. The translator is a member, and gtest builds a new fixture per test, so no finger carries
// over.
class SdlEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }

  // One call stands for one frame: the whole batch is translated first, then BeginFrame lets
  // Input's queries see it. Down and up edges must therefore be checked before the next Feed. The
  // translator lives on between calls, so a finger put down in one can move in another.
  std::vector<WindowEvent> Feed(std::initializer_list<SDL_Event> events) {
    std::vector<WindowEvent> out;
    for (const SDL_Event& e : events) m_translator.Translate(e, DRAWABLE, POINTS, out);
    Input::BeginFrame();
    return out;
  }

  SdlEventTranslator m_translator;
};

TEST_F(SdlEventsTest, PointerInWindowPointsBecomesDrawablePixelsWithYUp) {
  EXPECT_TRUE(Feed({Mouse(SDL_MOUSEMOTION, 100, 200)}).empty());
  EXPECT_EQ(Input::mousePosition().x, 200.0f);
  // 200 points from the top are 400 pixels, which leaves 1520 counted from the bottom.
  EXPECT_EQ(Input::mousePosition().y, 1920.0f - 400.0f);

  // A press carries its own position, with no motion needed before it. 960 points is the bottom
  // edge, so y becomes 1920 - 1920 = 0.
  Feed({Mouse(SDL_MOUSEBUTTONDOWN, 10, 960)});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 20.0f);
  EXPECT_EQ(Input::mousePosition().y, 0.0f);
}

TEST_F(SdlEventsTest, ButtonsMapLeftRightAndOthers) {
  struct Case {
    Uint8 sdl;
    int engine;
  } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.sdl));
    // Press and release go in separate frames so that each edge can be seen. The release also
    // frees the button for the next case: the middle and X1 buttons both map to 2.
    Feed({Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, c.sdl)});
    EXPECT_TRUE(Input::GetMouseButtonDown(c.engine));
    Feed({Mouse(SDL_MOUSEBUTTONUP, 5, 5, c.sdl)});
    EXPECT_TRUE(Input::GetMouseButtonUp(c.engine));
  }
}

TEST_F(SdlEventsTest, MouseEventsMadeFromTouchesAreLeftToTheFingers) {
  // Only the first motion comes from a real mouse and gives x = 200. Had the touch-made events
  // counted, x would be 600 and button 0 held.
  Feed({Mouse(SDL_MOUSEMOTION, 100, 100), Mouse(SDL_MOUSEMOTION, 300, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        Mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)});
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition().x, 200.0f);
}

TEST_F(SdlEventsTest, TouchesAreFingersTheFirstOneFingerZero) {
  // The SDL ids 71 and 72 become fingers 0 and 1 in the order they went down. The first lands at
  // 0.25 * 1080 = 270 and (1 - 0.75) * 1920 = 480, and it also presses mouse button 0.
  Feed({Finger(SDL_FINGERDOWN, 71, 0.25f, 0.75f), Finger(SDL_FINGERDOWN, 72, 0.5f, 0.5f)});
  EXPECT_TRUE(Input::GetFingerDown(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::fingerPosition(0).x, 270.0f);
  EXPECT_EQ(Input::fingerPosition(0).y, 480.0f);
  EXPECT_TRUE(Input::GetFingerDown(1));
  EXPECT_EQ(Input::fingerPosition(1).x, 540.0f);

  // Finger 1 keeps its number when finger 0 lifts. Its new place is the top right corner, (1080,
  // 1920) with y up.
  Feed({Finger(SDL_FINGERMOTION, 72, 1.0f, 0.0f), Finger(SDL_FINGERUP, 71, 0.25f, 0.75f)});
  EXPECT_TRUE(Input::GetFingerUp(0));
  EXPECT_TRUE(Input::GetFinger(1));
  EXPECT_EQ(Input::fingerPosition(1).x, 1080.0f);
  EXPECT_EQ(Input::fingerPosition(1).y, 1920.0f);

  // A finger lifting that never went down is ignored.
  Feed({Finger(SDL_FINGERUP, 99, 0.1f, 0.1f)});
  EXPECT_TRUE(Input::GetFinger(1));
}

TEST_F(SdlEventsTest, KeysAreFedAndTheirPressesReported) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool reported;  // a KeyPressed comes back
    KeyCode key;
    // Compared only when a KeyPressed is expected.
    bool alt;
    bool down;  // Input sees the key go down
  } cases[] = {
      {"F11", Key(SDL_KEYDOWN, SDLK_F11), true, KeyCode::F11, false, true},
      {"F3", Key(SDL_KEYDOWN, SDLK_F3), true, KeyCode::F3, false, true},
      {"F2", Key(SDL_KEYDOWN, SDLK_F2), true, KeyCode::F2, false, true},
      {"an arrow", Key(SDL_KEYDOWN, SDLK_LEFT), true, KeyCode::LeftArrow, false, true},
      {"Tab", Key(SDL_KEYDOWN, SDLK_TAB), true, KeyCode::Tab, false, true},
      {"Shift", Key(SDL_KEYDOWN, SDLK_RSHIFT), true, KeyCode::RightShift, false, true},
      {"PrintScreen", Key(SDL_KEYDOWN, SDLK_PRINTSCREEN), true, KeyCode::Print, false, true},
      {"Escape", Key(SDL_KEYDOWN, SDLK_ESCAPE), true, KeyCode::Escape, false, true},
      {"Alt+Enter", Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), true, KeyCode::Return, true, true},
      {"auto-repeat", Key(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 1), false, KeyCode::Space, false, true},
      {"release", Key(SDL_KEYUP, SDLK_F11), false, KeyCode::F11, false, false},
      {"a key without a code", Key(SDL_KEYDOWN, SDLK_F5), false, KeyCode::None, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keys held by earlier rows are let go, so even the auto-repeat row counts as going down:
    // Input had Space up before it.
    Input::Reset();
    std::vector<WindowEvent> out = Feed({c.event});
    // An assertion that stops the test, since out[0] is read next.
    ASSERT_EQ(out.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(out[0].type, WindowEvent::Type::KeyPressed);
      EXPECT_EQ(out[0].key, c.key);
      EXPECT_EQ(out[0].alt, c.alt);
    }
    // None marks a row with no key to ask Input about; there only the missing event is checked.
    if (c.key != KeyCode::None) {
      EXPECT_EQ(Input::GetKeyDown(c.key), c.down);
    }
  }
}

TEST_F(SdlEventsTest, ClosingFocusAndMinimisingAreWindowEventsInOrder) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  std::vector<WindowEvent> out =
      Feed({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MOVED), Window(SDL_WINDOWEVENT_FOCUS_GAINED),
            Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED), quit});
  using Type = WindowEvent::Type;
  std::vector<Type> types;
  for (const WindowEvent& e : out) types.push_back(e.type);
  // Six events go in and five come out, as the move yields nothing. Comparing whole vectors checks
  // the order and the count together.
  EXPECT_EQ(types, (std::vector<Type>{Type::FocusLost, Type::FocusGained, Type::Minimised, Type::Restored,
                                      Type::CloseRequested}));
}

}  // namespace
