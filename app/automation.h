#pragma once
// The automation script: one step a line, '#' starts a comment.
//   wait 2.5s | wait 30f
//   down POS | move POS | up POS | tap POS | drag POS POS SECONDS | rclick POS
//   finger N down|move|up POS (finger 0 is the mouse; 1 and up are further touches)
//   press NAME | key [shift+]back|space|return|tab|up|down|left|right|f2|f3|f4|a..z|0..9
//   pause | resume | focus off | focus on | quit
//   screenshot FILE | dump FILE
//   inspect FILE OBJECT (one object as JSON) | set OBJECT Component.field VALUE (a number or switch)
//   reload (applies the asset changes seen so far at once; needs --watch)
// OBJECT is a path of object names, "Parent/Child"; it may hold spaces.
// POS is "X Y" (pixels, origin bottom-left), "X% Y%" of the screen, or "@NAME" (the screen
// point of the first object of that name). A bad line is an error naming its number.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/input.h"
#include "engine/loop/application.h"

namespace Millrace {

struct ScriptPosition {
  enum class Kind { Pixels, Percent, Object } kind = Kind::Pixels;
  Engine::Vector2 value;
  std::string name;
};

struct ScriptStep {
  enum class Op { WaitSeconds, WaitFrames, Down, Move, Up, Tap, Drag, RightClick, Press, KeyBack, Pause, Resume,
                  FocusOff, FocusOn, Quit, Screenshot, Dump, Finger, Inspect, Set, Reload };
  Op op = Op::WaitFrames;
  int line = 0;
  Engine::KeyCode key = Engine::KeyCode::Escape;  // of a key step
  bool shift = false;                              // held with the key
  double seconds = 0.0;
  int64_t frames = 0;
  ScriptPosition a, b;
  std::string text;  // name or file
  std::string object, field, value;  // of an inspect or set step
  int finger = 0;    // of a finger step
  Engine::Input::FingerEvent fingerEvent = Engine::Input::FingerEvent::Down;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws ScriptError ("line 4: ...") on the first bad line.
std::vector<ScriptStep> ParseScript(const std::string& text);
/// Throws ScriptError naming the line of the first `reload` step when the run does not watch its assets.
void CheckReloadSteps(const std::vector<ScriptStep>& steps, bool watching);
/// The largest script file read.
inline constexpr size_t MAX_SCRIPT_BYTES = size_t{1} << 20;
/// The text of a script file; throws ScriptError when it is not a regular file, is larger than
/// MAX_SCRIPT_BYTES or cannot be read.
std::string ReadScriptFile(const std::string& file);

/// What the runner needs from the game to carry out a script.
struct AutomationHooks {
  /// Screen point of the first object of that name; none when there is no such object.
  std::function<std::optional<Engine::Vector2>(const std::string& name)> locate;
  /// Centre of the UI element of that name in screen pixels; none when there is none.
  std::function<std::optional<Engine::Vector2>(const std::string& name)> uiCentre;
  std::function<void(const std::string& file)> screenshot;
  std::function<void(const std::string& file)> dump;
  std::function<void()> back;
  /// A key press as a window reports it (the developer tools' keys act on it).
  std::function<void(Engine::KeyCode key)> keyPressed;
  /// Writes the object at that path as JSON to the file; what went wrong, empty when nothing did.
  std::function<std::string(const std::string& file, const std::string& object)> inspect;
  /// Sets a field ("Component.field") of the object at that path; what went wrong, or empty.
  std::function<std::string(const std::string& object, const std::string& field, const std::string& value)> set;
  /// Applies the changed files seen so far; unset when the run does not watch its assets.
  std::function<void()> reload;
};

/// Plays the steps frame by frame, feeding the engine's input; ends the run after the last step
/// when `quitAtEnd`.
class AutomationRunner : public Engine::EngineSystem {
 public:
  AutomationRunner(std::vector<ScriptStep> steps, AutomationHooks hooks, bool quitAtEnd);
  void PollEvents() override;
  /// Every step done, including a wait at the end of the script.
  bool finished() const;

 private:
  std::optional<Engine::Vector2> Resolve(const ScriptPosition& p, int line);
  void StartStep(const ScriptStep& s);
  bool Waiting() const;

  std::vector<ScriptStep> m_steps;
  AutomationHooks m_hooks;
  bool m_quitAtEnd;
  size_t m_next = 0;
  double m_waitUntilTime = -1.0;
  int64_t m_waitUntilFrame = -1;
  bool m_pendingUp = false;
  int m_pendingButton = 0;  // -1: the key m_pendingKey
  Engine::KeyCode m_pendingKey = Engine::KeyCode::Escape;
  bool m_pendingShift = false;
  Engine::Vector2 m_pendingAt;
  bool m_dragging = false;
  Engine::Vector2 m_dragFrom, m_dragTo;
  double m_dragStart = 0.0, m_dragSeconds = 0.0;
  bool m_quitSent = false;
  bool m_started = false;
};

}  // namespace Millrace
