/*
 * Turns a text script into a list of steps and plays them into the engine's input as frames go by.
 * ParseScript throws at the first mistake and returns no partial list, so a bad line is found
 * before any step runs. PollEvents drives the runner: it first finishes a pending release or moves
 * a running drag on, and only then starts steps, until one needs frames to pass. StartStep feeds
 * input, calls a hook or sets a wait, and leaves whatever outlasts the call in the pending, drag
 * and wait members for later polls.
 */
#include "app/automation.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/base/charconv.h"
#include "engine/base/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/base/time.h"
#include "engine/input/input.h"

namespace Millrace {

namespace {

// Longest piece of a script line quoted back in an error message.
constexpr size_t MAX_ECHO = 40;
// Bounds of what a script may ask for: positions a little beyond any screen, waits of a day.
constexpr double MAX_COORDINATE = 1e6;
constexpr double MAX_SECONDS = 86400.0;
constexpr double MAX_FRAMES = 1e7;

// Marked noreturn so that callers can go on after a failed check as if it had passed, without a
// return of their own.
[[noreturn]] void Fail(int line, const std::string& what) { throw ScriptError("line " + std::to_string(line) + ": " + what); }

// The input as it goes into a message: cut to a readable length.
std::string Echo(const std::string& s) { return s.size() <= MAX_ECHO ? s : s.substr(0, MAX_ECHO) + "..."; }

// A finite number, whole text; nan, inf and values beyond the double range are refused.
bool ToDouble(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = Engine::FromChars(b, e, out);
  // The pointer test is what demands the whole text: "12px" reads as 12 but stops at the p, so it
  // is refused.
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Splits at any white space, so tabs work and the carriage return of a CRLF line disappears here.
// No word is ever empty, which lets the parser look at a word's first or last character without a
// check.
std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// words[from..to) joined by single spaces: an object name may hold spaces.
std::string Join(const std::vector<std::string>& w, size_t from, size_t to) {
  // Runs of spaces are not kept: an object name typed with two spaces between its words comes back
  // with one.
  std::string out;
  for (size_t k = from; k < to; ++k) out += (k > from ? " " : "") + w[k];
  return out;
}

// Reads one position starting at words[i]; advances i.
ScriptPosition ReadPosition(const std::vector<std::string>& w, size_t& i, int line) {
  if (i >= w.size()) Fail(line, "a position is missing (X Y, X% Y% or @NAME)");
  ScriptPosition p;
  // The name is a single word, because the line was split before it got here; a name that holds
  // spaces cannot be used as a position, unlike in inspect and set.
  if (w[i][0] == '@') {
    if (w[i].size() < 2) Fail(line, "'@' needs an object name");
    p.kind = ScriptPosition::Kind::Object;
    p.name = w[i].substr(1);
    ++i;
    return p;
  }
  if (i + 1 >= w.size()) Fail(line, "a position needs two numbers, got '" + Echo(w[i]) + "'");
  // Both numbers must carry the percent sign or neither, as a position has one kind for both axes.
  // "50% 25%" is stored as 50 and 25 with kind Percent and becomes pixels only when the step runs,
  // so it follows the screen size of that moment.
  bool pa = w[i].back() == '%', pb = w[i + 1].back() == '%';
  if (pa != pb) Fail(line, "mixing pixels and percentages in '" + Echo(w[i]) + " " + Echo(w[i + 1]) + "'");
  std::string xs = pa ? w[i].substr(0, w[i].size() - 1) : w[i];
  std::string ys = pb ? w[i + 1].substr(0, w[i + 1].size() - 1) : w[i + 1];
  double x = 0, y = 0;
  if (!ToDouble(xs, x) || !ToDouble(ys, y))
    Fail(line, "not a position: '" + Echo(w[i]) + " " + Echo(w[i + 1]) + "' (two finite numbers)");
  if (std::fabs(x) > MAX_COORDINATE || std::fabs(y) > MAX_COORDINATE)
    Fail(line, "a position is out of range: '" + Echo(w[i]) + " " + Echo(w[i + 1]) + "' (at most 1e6 either way)");
  p.kind = pa ? ScriptPosition::Kind::Percent : ScriptPosition::Kind::Pixels;
  p.value = {static_cast<float>(x), static_cast<float>(y)};
  i += 2;
  return p;
}

// "back" is the phone's back key (Escape on a desktop); the rest are named as on the keyboard.
std::optional<Engine::KeyCode> KeyNamed(const std::string& name) {
  using Engine::KeyCode;
  static const std::pair<const char*, KeyCode> NAMED[] = {
      {"back", KeyCode::Escape}, {"space", KeyCode::Space},     {"return", KeyCode::Return},    {"tab", KeyCode::Tab},
      {"up", KeyCode::UpArrow},  {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow},   {"right", KeyCode::RightArrow},
      {"f2", KeyCode::F2},       {"f3", KeyCode::F3},          {"f4", KeyCode::F4}};
  for (const auto& [named, key] : NAMED)
    if (name == named) return key;
  // Relies on the key codes for letters, and below for digits, being consecutive: "c" is A plus 2.
  // Capital letters are not accepted; a capital is written as shift+ and the small letter.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  return std::nullopt;
}

}  // namespace

std::vector<ScriptStep> ParseScript(const std::string& text) {
  std::vector<ScriptStep> steps;
  // A byte-order mark some editors put at the start of a UTF-8 file is not a step.
  constexpr std::string_view BOM = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(BOM) ? text.substr(BOM.size()) : text);
  int lineNo = 0;
  for (std::string raw; std::getline(in, raw);) {
    // Counted before blank and comment lines are skipped, so that the number in an error message
    // matches the line in an editor.
    ++lineNo;
    // A '#' starts a comment anywhere in the line, even inside a word, so no name or value in a
    // script can contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    auto w = Split(raw);
    if (w.empty()) continue;
    ScriptStep s;
    s.line = lineNo;
    const std::string& cmd = w[0];
    size_t i = 1;
    // Catches left-over words: i must stand just past the last word a step has used. A new step
    // has to advance i over its arguments or it fails here; "pause now" leaves i at 1 with two
    // words and is refused.
    auto end = [&] {
      if (i != w.size()) Fail(lineNo, "unexpected '" + Echo(w[i]) + "' after '" + Echo(cmd) + "'");
    };
    if (cmd == "wait") {
      if (w.size() != 2) Fail(lineNo, "wait takes one duration, such as 2.5s or 30f");
      const std::string& d = w[1];
      double v = 0;
      // The unit is the last character and the number is all that precedes it: "2.5s" gives 2.5
      // and "30f" gives 30. A bare "s" is too short, and a bare "30" has no unit.
      if (d.size() < 2 || (d.back() != 's' && d.back() != 'f') || !ToDouble(d.substr(0, d.size() - 1), v) || v < 0)
        Fail(lineNo, "not a duration: '" + Echo(d) + "' (use 2.5s or 30f)");
      if (d.back() == 's') {
        if (v > MAX_SECONDS) Fail(lineNo, "a wait is at most 86400s, got '" + Echo(d) + "'");
        s.op = ScriptStep::Op::WaitSeconds;
        s.seconds = v;
      } else {
        if (v > MAX_FRAMES) Fail(lineNo, "a wait is at most 10000000f, got '" + Echo(d) + "'");
        if (v != std::floor(v)) Fail(lineNo, "a frame count must be whole: '" + Echo(d) + "'");
        s.op = ScriptStep::Op::WaitFrames;
        s.frames = static_cast<int64_t>(v);
      }
      i = 2;
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap" || cmd == "rclick") {
      s.op = cmd == "down" ? ScriptStep::Op::Down
           : cmd == "move" ? ScriptStep::Op::Move
           : cmd == "up"   ? ScriptStep::Op::Up
           : cmd == "tap"  ? ScriptStep::Op::Tap
                           : ScriptStep::Op::RightClick;
      s.a = ReadPosition(w, i, lineNo);
    } else if (cmd == "finger") {
      double n = -1;
      if (w.size() < 3 || !ToDouble(w[1], n) || !(n >= 0 && n < Engine::Input::MAX_FINGERS) || n != std::floor(n))
        Fail(lineNo, "finger takes a finger number from 0 to " + std::to_string(Engine::Input::MAX_FINGERS - 1) +
                         ", then down, move or up and a position");
      if (w[2] != "down" && w[2] != "move" && w[2] != "up") Fail(lineNo, "finger takes down, move or up, not '" + w[2] + "'");
      s.op = ScriptStep::Op::Finger;
      s.finger = static_cast<int>(n);
      using Event = Engine::Input::FingerEvent;
      s.fingerEvent = w[2] == "down" ? Event::Down : w[2] == "move" ? Event::Move : Event::Up;
      i = 3;
      s.a = ReadPosition(w, i, lineNo);
    } else if (cmd == "drag") {
      s.op = ScriptStep::Op::Drag;
      s.a = ReadPosition(w, i, lineNo);
      s.b = ReadPosition(w, i, lineNo);
      // The duration is a plain number with no unit, unlike in wait: "drag 10 10 200 10 0.5" takes
      // half a second. Zero is allowed and ends the drag at the next poll.
      if (i >= w.size() || !ToDouble(w[i], s.seconds) || s.seconds < 0) Fail(lineNo, "drag needs a duration in seconds at the end");
      if (s.seconds > MAX_SECONDS) Fail(lineNo, "a drag lasts at most 86400 seconds, got '" + Echo(w[i]) + "'");
      ++i;
    } else if (cmd == "press") {
      if (w.size() != 2) Fail(lineNo, "press takes one element name");
      s.op = ScriptStep::Op::Press;
      s.text = w[1];
      i = 2;
    } else if (cmd == "key") {
      constexpr std::string_view SHIFT = "shift+";
      // For "shift+a" the first six characters are cut and "a" is looked up. A bare "shift+"
      // leaves an empty name, which matches no key and gets the same message as a wrong one.
      s.shift = w.size() == 2 && w[1].starts_with(SHIFT);
      auto key = w.size() == 2 ? KeyNamed(w[1].substr(s.shift ? SHIFT.size() : 0)) : std::nullopt;
      if (!key)
        Fail(lineNo, "key takes one of back, space, return, tab, up, down, left, right, f2, f3, f4, a..z, 0..9, "
                     "optionally after shift+");
      // This one op serves all named keys, not just back; s.key tells which.
      s.op = ScriptStep::Op::KeyBack;
      s.key = *key;
      i = 2;
    } else if (cmd == "reload") {
      s.op = ScriptStep::Op::Reload;
    } else if (cmd == "pause" || cmd == "resume" || cmd == "quit") {
      s.op = cmd == "pause" ? ScriptStep::Op::Pause : cmd == "resume" ? ScriptStep::Op::Resume : ScriptStep::Op::Quit;
    } else if (cmd == "focus") {
      if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) Fail(lineNo, "focus takes 'on' or 'off'");
      s.op = w[1] == "on" ? ScriptStep::Op::FocusOn : ScriptStep::Op::FocusOff;
      i = 2;
    } else if (cmd == "screenshot" || cmd == "dump") {
      if (w.size() != 2) Fail(lineNo, cmd + " takes one file name");
      s.op = cmd == "screenshot" ? ScriptStep::Op::Screenshot : ScriptStep::Op::Dump;
      s.text = w[1];
      i = 2;
    } else if (cmd == "inspect") {
      if (w.size() < 3) Fail(lineNo, "inspect takes a file name and an object path");
      s.op = ScriptStep::Op::Inspect;
      s.text = w[1];
      s.object = Join(w, 2, w.size());
      i = w.size();
    } else if (cmd == "set") {
      if (w.size() < 4) Fail(lineNo, "set takes an object path, Component.field and a value");
      if (w[w.size() - 2].find('.') == std::string::npos)
        Fail(lineNo, "set names its field as Component.field, got '" + Echo(w[w.size() - 2]) + "'");
      s.op = ScriptStep::Op::Set;
      // The field and the value are the last two words and everything between "set" and them is
      // the object. "set Main Camera Light.range 5" gives object "Main Camera", field
      // "Light.range" and value "5", so a value cannot hold spaces.
      s.object = Join(w, 1, w.size() - 2);
      s.field = w[w.size() - 2];
      s.value = w.back();
      i = w.size();
    } else {
      Fail(lineNo, "unknown step '" + Echo(cmd) + "'");
    }
    end();
    steps.push_back(std::move(s));
  }
  return steps;
}

// Lets a run without asset watching fail up front, naming the first reload line, rather than part
// way through the script.
void CheckReloadSteps(const std::vector<ScriptStep>& steps, bool watching) {
  if (watching) return;
  for (const ScriptStep& s : steps)
    if (s.op == ScriptStep::Op::Reload) Fail(s.line, "reload needs --watch (the run does not watch its assets)");
}

// The messages here leave out the file name and start with a verb, so the caller has to put the
// name in front.
std::string ReadScriptFile(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec) throw ScriptError("cannot be read (" + ec.message() + ")");
  if (fs::is_directory(status)) throw ScriptError("is a folder, not a script");
  // A pipe or a device could keep the run waiting or reading for ever.
  if (!fs::is_regular_file(status)) throw ScriptError("is not a regular file (a pipe, a device or a socket), not a script");
  const uintmax_t size = fs::file_size(file, ec);
  if (!ec && size > MAX_SCRIPT_BYTES)
    throw ScriptError("is " + std::to_string(size) + " bytes long; a script may have at most 1 MiB");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(std::string("cannot be read (") + std::strerror(errno) + ")");
  // The cap holds even for a file that grows after it was measured.
  std::string text(MAX_SCRIPT_BYTES + 1, '\0');
  // Asks for one byte more than the cap, so a full buffer proves the file is too long. A shorter
  // file ends the read early and sets the stream's fail bit; that is the normal case, which is why
  // only bad() counts as an error.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw ScriptError(std::string("cannot be read (") + std::strerror(errno) + ")");
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > MAX_SCRIPT_BYTES) throw ScriptError("is longer than the 1 MiB a script may have");
  return text;
}

AutomationRunner::AutomationRunner(std::vector<ScriptStep> steps, AutomationHooks hooks, bool quitAtEnd)
    : m_steps(std::move(steps)), m_hooks(std::move(hooks)), m_quitAtEnd(quitAtEnd) {}

// A limit of −1 means that no such wait is set. A 30f wait started at frame 100 holds until the
// frame count reaches 130. The 1e-9 seconds added to the clock keep a rounding error from costing
// one more frame.
bool AutomationRunner::Waiting() const {
  if (m_waitUntilFrame >= 0 && Engine::Time::frameCount() < m_waitUntilFrame) return true;
  return m_waitUntilTime >= 0 && Engine::Time::realtimeSinceStartup() + 1e-9 < m_waitUntilTime;
}

// Having no steps left is not enough: a last tap still owes its release, and a wait at the end of
// the script must run out before the run may quit.
bool AutomationRunner::finished() const { return m_next >= m_steps.size() && !m_dragging && !m_pendingUp && !Waiting(); }

// Gives screen pixels, or nothing when an object cannot be found, in which case the caller drops
// the step and the script goes on. Objects are looked up when the step starts, so the answer
// reflects where they are then. On a screen 1080 wide, 50% gives x = 540.
std::optional<Engine::Vector2> AutomationRunner::Resolve(const ScriptPosition& p, int line) {
  switch (p.kind) {
    case ScriptPosition::Kind::Pixels: return p.value;
    case ScriptPosition::Kind::Percent:
      return Engine::Vector2(p.value.x / 100.0f * static_cast<float>(Engine::Screen::width()),
                             p.value.y / 100.0f * static_cast<float>(Engine::Screen::height()));
    case ScriptPosition::Kind::Object: {
      auto at = m_hooks.locate ? m_hooks.locate(p.name) : std::nullopt;
      if (!at) Engine::Log::Warning("script line ", line, ": no object named '", Echo(p.name), "'; step skipped");
      return at;
    }
  }
  return std::nullopt;
}

// Starts one step and returns at once. A hook that was not supplied makes its step do nothing,
// apart from a warning where a position or an element was wanted.
void AutomationRunner::StartStep(const ScriptStep& s) {
  using Op = ScriptStep::Op;
  using Engine::Input;
  Engine::Application& app = Engine::Application::Get();
  switch (s.op) {
    case Op::WaitSeconds: m_waitUntilTime = Engine::Time::realtimeSinceStartup() + s.seconds; break;
    case Op::WaitFrames: m_waitUntilFrame = Engine::Time::frameCount() + s.frames; break;
    case Op::Down: case Op::Move: case Op::Up: case Op::Tap: case Op::RightClick: {
      auto at = Resolve(s.a, s.line);
      if (!at) break;
      // The position goes in before the button, so that the press lands at the new place and not
      // where the pointer was.
      Input::FeedPointerPosition(*at);
      if (s.op == Op::Down || s.op == Op::Tap) Input::FeedMouseButton(0, true);
      if (s.op == Op::Up) Input::FeedMouseButton(0, false);
      if (s.op == Op::RightClick) Input::FeedMouseButton(1, true);
      if (s.op == Op::Tap || s.op == Op::RightClick) {
        m_pendingUp = true;
        m_pendingButton = s.op == Op::Tap ? 0 : 1;
        // The release reuses this position instead of looking it up again, so a tap on a moving
        // object goes up where it went down.
        m_pendingAt = *at;
      }
      break;
    }
    case Op::Finger: {
      if (auto at = Resolve(s.a, s.line)) Input::FeedFinger(s.finger, s.fingerEvent, *at);
      break;
    }
    case Op::Drag: {
      auto from = Resolve(s.a, s.line);
      auto to = Resolve(s.b, s.line);
      // Both ends are resolved before the button is pressed; a missing target therefore cannot
      // leave the button held down.
      if (!from || !to) break;
      m_dragFrom = *from;
      m_dragTo = *to;
      m_dragSeconds = s.seconds;
      m_dragStart = Engine::Time::realtimeSinceStartup();
      m_dragging = true;
      Input::FeedPointerPosition(*from);
      Input::FeedMouseButton(0, true);
      break;
    }
    case Op::Press: {
      // A primary tap at the element's centre: the event system decides what it hits, so a
      // hidden or disabled button does nothing, as for a person.
      auto at = m_hooks.uiCentre ? m_hooks.uiCentre(s.text) : std::nullopt;
      if (!at) {
        Engine::Log::Warning("script line ", s.line, ": no UI element named '", Echo(s.text), "'");
        break;
      }
      Input::FeedPointerPosition(*at);
      Input::FeedMouseButton(0, true);
      m_pendingUp = true;
      m_pendingButton = 0;
      m_pendingAt = *at;
      break;
    }
    case Op::KeyBack:
      // Shift goes down before the key and, in PollEvents, comes up after it, so it is held for
      // the whole key press.
      if (s.shift) Input::FeedKey(Engine::KeyCode::LeftShift, true);
      Input::FeedKey(s.key, true);
      m_pendingUp = true;
      // A negative button tells PollEvents that the pending release belongs to a key and not to
      // the mouse.
      m_pendingButton = -1;
      m_pendingKey = s.key;
      m_pendingShift = s.shift;
      if (s.key == Engine::KeyCode::Escape && m_hooks.back) m_hooks.back();
      if (m_hooks.keyPressed) m_hooks.keyPressed(s.key);
      break;
    case Op::Pause: app.SendPause(true); break;
    case Op::Resume: app.SendPause(false); break;
    case Op::FocusOff: app.SendFocus(false); break;
    case Op::FocusOn: app.SendFocus(true); break;
    case Op::Quit: Engine::Application::Quit(); break;
    case Op::Screenshot: if (m_hooks.screenshot) m_hooks.screenshot(s.text); break;
    case Op::Dump: if (m_hooks.dump) m_hooks.dump(s.text); break;
    case Op::Reload: if (m_hooks.reload) m_hooks.reload(); break;
    case Op::Inspect: case Op::Set: {
      // These hooks answer with an error text, empty on success. A failure is logged with its line
      // and does not stop the script.
      const std::string error = s.op == Op::Inspect ? (m_hooks.inspect ? m_hooks.inspect(s.text, s.object) : std::string())
                                                    : (m_hooks.set ? m_hooks.set(s.object, s.field, s.value) : std::string());
      if (!error.empty()) Engine::Log::Error("script line ", s.line, ": ", error);
      break;
    }
  }
}

void AutomationRunner::PollEvents() {
  using Engine::Input;
  // The first step waits for the first scene (and the scenes it loads at once) to be up, so that
  // the UI elements it names exist.
  if (!m_started) {
    if (Engine::Time::frameCount() == 0 || Engine::SceneManager::HasPending()) return;
    m_started = true;
  }
  // The release gets a poll of its own, so that press and release fall in different frames. For a
  // tap followed by a dump, the first poll presses, the second releases and the third writes the
  // dump.
  if (m_pendingUp) {
    m_pendingUp = false;
    if (m_pendingButton < 0) {
      Input::FeedKey(m_pendingKey, false);
      if (m_pendingShift) Input::FeedKey(Engine::KeyCode::LeftShift, false);
    } else {
      Input::FeedPointerPosition(m_pendingAt);
      Input::FeedMouseButton(m_pendingButton, false);
    }
    return;
  }
  if (m_dragging) {
    // Adds the last frame's length to the clock, so the pointer is placed one frame ahead of the
    // reading.
    double now = Engine::Time::realtimeSinceStartup() + Engine::Time::unscaledDeltaTime();
    // The share of the way covered: 0.2 s into a 0.5 s drag gives 0.4, so a drag from x = 100 to x
    // = 200 stands at 140. A zero duration counts as done, which also avoids dividing by zero.
    double t = m_dragSeconds > 0 ? (now - m_dragStart) / m_dragSeconds : 1.0;
    if (t >= 1.0) {
      // Feeds the exact end point before letting go, since the last frame seldom falls on t = 1.
      Input::FeedPointerPosition(m_dragTo);
      Input::FeedMouseButton(0, false);
      m_dragging = false;
    } else {
      Input::FeedPointerPosition(m_dragFrom + (m_dragTo - m_dragFrom) * static_cast<float>(t));
    }
    return;
  }
  // Steps run until one needs frames to pass.
  while (m_next < m_steps.size()) {
    if (Waiting()) return;
    // Both limits are cleared before the next step sets one, so an expired wait is not tested
    // again and at most one is active.
    m_waitUntilFrame = -1;
    m_waitUntilTime = -1;
    const ScriptStep& s = m_steps[m_next++];
    StartStep(s);
    using Op = ScriptStep::Op;
    // Goes back to the Waiting test instead of returning, so a wait of zero lets the next step
    // start in the same poll.
    if (s.op == Op::WaitSeconds || s.op == Op::WaitFrames) continue;
    // Pointer steps take effect in the next frame: one input step a frame.
    if (s.op != Op::Screenshot && s.op != Op::Dump && s.op != Op::Inspect && s.op != Op::Set && s.op != Op::Reload) return;
  }
  // Reached when the steps have run out, and again on later polls while a final wait lasts;
  // m_quitSent keeps this request from being sent twice.
  if (m_quitAtEnd && !m_quitSent && finished()) {
    m_quitSent = true;
    Engine::Application::Quit();
  }
}

}  // namespace Millrace
