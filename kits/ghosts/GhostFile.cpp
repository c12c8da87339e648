/*
 * Turns a GhostData into JSON text and back, and moves such text to and from files. Write builds
 * the text by hand; Read sends it through RecordingReader, which fills a GhostData as the parser
 * reports each piece and refuses missing, repeated or mistyped fields. ReadFile only loads bytes,
 * so its result still has to go through Read. WriteNew fills a temporary file beside the target
 * and gives it the final name last, so that the name appears only once the text is whole.
 * RemoveStaleTemporaries deletes temporaries left by processes that have ended.
 */
#include "kits/ghosts/GhostFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/base/charconv.h"
#include "engine/base/log.h"
#include "engine/prefs/saved_files_sync.h"


namespace TQGameplay::GhostFile {
namespace {

using Json = nlohmann::json;

void PutFloat(std::string& out, float v) {
  // Samples are finite (the manager refuses others), so the text is always valid JSON.
  char buf[32];
  auto r = Engine::ToChars(buf, buf + sizeof buf, std::isfinite(v) ? v : 0.0f);
  out.append(buf, r.ptr);
}
void PutInt(std::string& out, int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char buf[24];
  auto r = Engine::ToChars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
void PutVector(std::string& out, Engine::Vector3 v) {
  out += "{\"x\":";
  PutFloat(out, v.x);
  out += ",\"y\":";
  PutFloat(out, v.y);
  out += ",\"z\":";
  PutFloat(out, v.z);
  out += '}';
}

// Reading: a streaming reader that builds the recording as the text goes by. It holds the
// text to the same rules as the strict JSON reader (UTF-8, one value and nothing after it, no
// key twice in an object, nesting at most MAX_DEPTH deep) without building a document first.
enum class Ctx { ROOT, FRAMES, FRAME, POSITION, ROTATION, METADATA, VALUE, VECTOR, SKIP };
// Numbering restarts for each kind of object, so a key means something only together with its
// level's ctx: K_EVENTS and K_Z are both 2. The number is also the bit in Level::seen and the
// index into the name tables of key(), end_object() and Where(), so the order here and there must
// agree.
enum Key : int {
  K_NONE = -1,
  // recording
  K_FILE_NAME = 0, K_RECORDING_TIME, K_FRAME_RATE, K_FRAMES,
  // frame
  K_POSITION = 0, K_ROTATION, K_EVENTS, K_METADATA,
  // vector, rotation
  K_X = 0, K_Y, K_Z, K_W,
  // value
  K_KEY = 0, K_VECTOR3, K_INTEGER, K_FLOAT,
};

struct Level {
  Ctx ctx;
  uint32_t seen = 0;                  // known keys met, as bits
  std::vector<std::string> unknown;   // other keys met (rare)
  int key = K_NONE;                   // the key whose value comes next
};

// The parser calls these methods in text order and stops at the first one that returns false. The
// top of m_levels says which object or array is open, and its ctx and key decide where the next
// value goes. The output is filled along the way, so after a failure it holds part of a recording
// and must be thrown away, as Read does.
class RecordingReader final : public nlohmann::json_sax<Json> {
 public:
  explicit RecordingReader(GhostData& out) : m_out(out) {}
  std::string error;

  bool null() override { return Primitive("null"); }
  bool boolean(bool) override { return Primitive("a boolean"); }
  bool number_integer(number_integer_t v) override { return Number(static_cast<double>(v), true, v >= INT32_MIN && v <= INT32_MAX, static_cast<int64_t>(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    // Events are a bit mask, so their unsigned form is accepted as well: 2147483648 stands for bit
    // 31, though it is too large for an int32_t. Other integers stop at INT32_MAX.
    return Number(static_cast<double>(v), true, v <= static_cast<uint64_t>(INT32_MAX) || (IsEvents() && v <= UINT32_MAX), static_cast<int64_t>(v));
  }
  // A number written with a fraction or exponent does not count as an integer, so 3.0 is refused
  // for events, key and integerValue.
  bool number_float(number_float_t v, const string_t&) override { return Number(v, false, false, 0); }
  bool string(string_t& v) override {
    if (m_levels.empty()) return Fail("a recording is an object");
    if (Top().ctx == Ctx::ROOT && Top().key == K_FILE_NAME) {
      m_out.m_fileName = std::move(v);
      return true;
    }
    return Primitive("a string");
  }
  bool binary(binary_t&) override { return Fail("binary data"); }
  bool start_object(std::size_t) override {
    // Tested before each push, skipped content included, so the text cannot make m_levels grow
    // without limit.
    if (m_levels.size() >= MAX_DEPTH) return Fail("JSON nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
    if (m_levels.empty()) return Push(Ctx::ROOT);
    Level& top = Top();
    switch (top.ctx) {
      case Ctx::FRAMES:
        // The frame is appended when its object opens; from then until the next frame opens,
        // m_frames.back() is the one being filled.
        m_out.m_frames.emplace_back();
        return Push(Ctx::FRAME);
      case Ctx::FRAME:
        if (top.key == K_POSITION) return Push(Ctx::POSITION);
        if (top.key == K_ROTATION) return Push(Ctx::ROTATION);
        break;
      case Ctx::METADATA:
        // The list exists already, because start_array called Initialise before it opened this
        // level.
        m_out.m_frames.back().metadata->emplace_back();
        return Push(Ctx::VALUE);
      case Ctx::VALUE:
        if (top.key == K_VECTOR3) return Push(Ctx::VECTOR);
        break;
      default:
        break;
    }
    // An object under an unused key is walked but not stored; its keys are still checked for
    // repeats.
    if (top.ctx == Ctx::SKIP || top.key == K_NONE) return Push(Ctx::SKIP);
    return Fail(Where() + " is an object, which it may not be");
  }
  bool key(string_t& k) override {
    Level& top = Top();
    if (top.ctx == Ctx::SKIP) return Unknown(top, k);
    static const char* const ROOT[] = {"m_fileName", "m_recordingTime", "m_frameRate", "m_frames"};
    static const char* const FRAME[] = {"position", "rotation", "events", "metadata"};
    static const char* const XYZW[] = {"x", "y", "z", "w"};
    static const char* const VALUE[] = {"key", "vector3Value", "integerValue", "floatValue"};
    const char* const* names = top.ctx == Ctx::ROOT ? ROOT : top.ctx == Ctx::FRAME ? FRAME : top.ctx == Ctx::VALUE ? VALUE : XYZW;
    // Positions and vectors have no w, so a "w" there is treated like any other unused key and its
    // value is ignored.
    const int count = top.ctx == Ctx::POSITION || top.ctx == Ctx::VECTOR ? 3 : 4;
    for (int i = 0; i < count; ++i) {
      if (k == names[i]) {
        if (top.seen & (1u << i)) return Fail("JSON object has the key \"" + k + "\" twice");
        top.seen |= 1u << i;
        top.key = i;
        return true;
      }
    }
    // With no known key set, the value that follows is accepted whatever its type and dropped.
    top.key = K_NONE;
    return Unknown(top, k);
  }
  bool end_object() override {
    // Copied, not referenced, since the level is removed on the next line while its ctx and seen
    // bits are still needed.
    const Level top = Top();
    m_levels.pop_back();
    static const char* const ROOT[] = {"m_fileName", "m_recordingTime", "m_frameRate", "m_frames"};
    static const char* const FRAME[] = {"position", "rotation", "events"};
    static const char* const XYZW[] = {"x", "y", "z", "w"};
    static const char* const VALUE[] = {"key", "vector3Value", "integerValue", "floatValue"};
    const char* const* names = nullptr;
    int count = 0;
    switch (top.ctx) {
      case Ctx::ROOT: names = ROOT, count = 4; break;
      case Ctx::FRAME: names = FRAME, count = 3; break;  // the value list may be absent
      case Ctx::POSITION: case Ctx::VECTOR: names = XYZW, count = 3; break;
      case Ctx::ROTATION: names = XYZW, count = 4; break;
      case Ctx::VALUE: names = VALUE, count = 4; break;
      default: break;
    }
    // Keys may come in any order, so completeness can be judged only when the object closes.
    for (int i = 0; i < count; ++i)
      if (!(top.seen & (1u << i))) return Fail(WhereOf(top.ctx) + " has no \"" + names[i] + "\"");
    if (top.ctx == Ctx::ROTATION) {
      Engine::Quaternion& q = m_out.m_frames.back().rotation;
      // Four zeros describe no rotation, so they are read as the identity.
      if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f) q = Engine::Quaternion::identity();
    }
    if (top.ctx == Ctx::ROOT && !(m_out.m_frameRate > 0.0f)) return Fail("recording.m_frameRate must be above 0");
    return true;
  }
  bool start_array(std::size_t) override {
    if (m_levels.size() >= MAX_DEPTH) return Fail("JSON nests deeper than " + std::to_string(MAX_DEPTH) + " levels");
    if (m_levels.empty()) return Fail("a recording is an object, not an array");
    Level& top = Top();
    if (top.ctx == Ctx::ROOT && top.key == K_FRAMES) return Push(Ctx::FRAMES);
    if (top.ctx == Ctx::FRAME && top.key == K_METADATA) {
      // An empty array thus gives a list that is present but empty, while null or a missing key
      // leaves it absent.
      m_out.m_frames.back().Initialise();
      return Push(Ctx::METADATA);
    }
    if (top.ctx == Ctx::FRAMES || top.ctx == Ctx::METADATA) return Fail(Where() + " holds an array instead of an object");
    if (top.ctx == Ctx::SKIP || top.key == K_NONE) return Push(Ctx::SKIP);
    return Fail(Where() + " is an array, which it may not be");
  }
  bool end_array() override {
    m_levels.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    if (error.empty()) {
      std::string_view what(e.what());
      // Cuts the library's bracketed tag, so that "[json.exception.parse_error.101] parse error
      // ..." starts at "parse error".
      if (const size_t close = what.find("] "); !what.empty() && what.front() == '[' && close != std::string_view::npos)
        what.remove_prefix(close + 2);
      error = std::string(what);
    }
    return false;
  }

 private:
  Level& Top() { return m_levels.back(); }
  bool Push(Ctx c) {
    // Growing the vector may move its elements, so a reference from Top() must not be used after a
    // push.
    m_levels.push_back(Level{c, 0, {}, K_NONE});
    return true;
  }
  bool Fail(std::string message) {
    // The first message is kept, as it names the place where reading went wrong.
    if (error.empty()) error = std::move(message);
    return false;
  }
  bool Unknown(Level& top, const std::string& k) {
    // Keys this reader does not use are allowed, but not twice either.
    for (const std::string& u : top.unknown)
      if (u == k) return Fail("JSON object has the key \"" + k + "\" twice");
    top.unknown.push_back(k);
    return true;
  }
  bool IsEvents() const { return !m_levels.empty() && m_levels.back().ctx == Ctx::FRAME && m_levels.back().key == K_EVENTS; }
  std::string WhereOf(Ctx c) const {
    // Entries are appended when their object opens, so the last index is the one being read: an
    // error in the third frame is reported for m_frames[2].
    const std::string frame = "m_frames[" + std::to_string(m_out.m_frames.empty() ? 0 : m_out.m_frames.size() - 1) + "]";
    const auto& values = m_out.m_frames.empty() ? std::nullopt : m_out.m_frames.back().metadata;
    const std::string value = frame + ".metadata[" + std::to_string(values && !values->empty() ? values->size() - 1 : 0) + "]";
    switch (c) {
      case Ctx::ROOT: return "recording";
      case Ctx::FRAME: return frame;
      case Ctx::POSITION: return frame + ".position";
      case Ctx::ROTATION: return frame + ".rotation";
      case Ctx::VALUE: return value;
      case Ctx::VECTOR: return value + ".vector3Value";
      default: return "recording";
    }
  }
  std::string Where() const {
    const Level& top = m_levels.back();
    static const char* const ROOT[] = {"m_fileName", "m_recordingTime", "m_frameRate", "m_frames"};
    static const char* const FRAME[] = {"position", "rotation", "events", "metadata"};
    static const char* const XYZW[] = {"x", "y", "z", "w"};
    static const char* const VALUE[] = {"key", "vector3Value", "integerValue", "floatValue"};
    const char* const* names = top.ctx == Ctx::ROOT ? ROOT : top.ctx == Ctx::FRAME ? FRAME : top.ctx == Ctx::VALUE ? VALUE : XYZW;
    return WhereOf(top.ctx) + (top.key >= 0 ? std::string(".") + names[top.key] : std::string());
  }
  // Handles values that are neither objects, arrays nor numbers, plus numbers found directly in a
  // list. Under an unused key they are ignored; elsewhere they are errors, except null for
  // metadata.
  bool Primitive(const char* what) {
    if (m_levels.empty()) return Fail("a recording is an object");
    const Level& top = Top();
    if (top.ctx == Ctx::FRAMES || top.ctx == Ctx::METADATA) return Fail(Where() + " holds " + what + " instead of an object");
    if (top.ctx == Ctx::SKIP || top.key == K_NONE) return true;
    if (top.ctx == Ctx::FRAME && top.key == K_METADATA && std::string_view(what) == "null") return true;  // no values
    return Fail(Where() + " is " + what + ", not " + (top.ctx == Ctx::ROOT && top.key == K_FILE_NAME ? "a string" : "a number"));
  }
  bool Number(double v, bool integral, bool fitsInt, int64_t asInt) {
    if (m_levels.empty()) return Fail("a recording is an object");
    Level& top = Top();
    if (top.ctx == Ctx::FRAMES || top.ctx == Ctx::METADATA) return Primitive("a number");
    if (top.ctx == Ctx::SKIP || top.key == K_NONE) return true;
    auto asFloat = [&](float& out) {
      // Checked before the cast, because converting a double beyond float's range is undefined;
      // 1e39 is refused here.
      if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return Fail(Where() + " is not a finite number");
      out = static_cast<float>(v);
      return true;
    };
    auto asInt32 = [&](int32_t& out) {
      if (!integral) return Fail(Where() + " is not an integer");
      if (!fitsInt) return Fail(Where() + " is out of range");
      // Going through uint32_t keeps the low 32 bits, so an event mask of 4294967295 becomes -1,
      // with all bits set.
      out = static_cast<int32_t>(static_cast<uint32_t>(asInt));
      return true;
    };
    switch (top.ctx) {
      case Ctx::ROOT:
        if (top.key == K_RECORDING_TIME) return asFloat(m_out.m_recordingTime);
        if (top.key == K_FRAME_RATE) return asFloat(m_out.m_frameRate);
        break;
      case Ctx::FRAME:
        if (top.key == K_EVENTS) return asInt32(m_out.m_frames.back().events);
        break;
      // K_X to K_Z serve directly as the component index; K_NONE has already returned above.
      case Ctx::POSITION: return asFloat(m_out.m_frames.back().position[top.key]);
      case Ctx::ROTATION: {
        Engine::Quaternion& q = m_out.m_frames.back().rotation;
        float* parts[] = {&q.x, &q.y, &q.z, &q.w};
        return asFloat(*parts[top.key]);
      }
      case Ctx::VALUE: {
        Metadata& m = m_out.m_frames.back().metadata->back();
        if (top.key == K_KEY) return asInt32(m.key);
        if (top.key == K_INTEGER) return asInt32(m.integerValue);
        if (top.key == K_FLOAT) return asFloat(m.floatValue);
        break;
      }
      case Ctx::VECTOR: return asFloat(m_out.m_frames.back().metadata->back().vector3Value[top.key]);
      default: break;
    }
    return Fail(Where() + " is a number, not " + (top.ctx == Ctx::ROOT && top.key == K_FILE_NAME ? "a string" : "an object or array"));
  }

  GhostData& m_out;
  std::vector<Level> m_levels;
};

}  // namespace

std::string Write(const GhostData& data) {
  std::string out;
  // Only an estimate to save reallocations; longer text still grows the string.
  out.reserve(160 + data.m_frames.size() * 150);
  out += "{\"m_fileName\":";
  out += Json(data.m_fileName).dump();  // escapes the name
  out += ",\"m_recordingTime\":";
  PutFloat(out, data.m_recordingTime);
  out += ",\"m_frameRate\":";
  PutFloat(out, data.m_frameRate);
  out += ",\"m_frames\":[";
  bool firstFrame = true;
  for (const Frame& f : data.m_frames) {
    if (!firstFrame) out += ',';
    firstFrame = false;
    out += "{\"position\":";
    PutVector(out, f.position);
    out += ",\"rotation\":{\"x\":";
    PutFloat(out, f.rotation.x);
    out += ",\"y\":";
    PutFloat(out, f.rotation.y);
    out += ",\"z\":";
    PutFloat(out, f.rotation.z);
    out += ",\"w\":";
    PutFloat(out, f.rotation.w);
    out += "},\"events\":";
    // Written as a signed number, so a mask with bit 31 set appears negative; the reader takes it
    // back through number_integer.
    PutInt(out, f.events);
    out += ",\"metadata\":[";
    // An absent list is written as [] too, so it reads back as present but empty.
    if (f.metadata) {
      bool firstValue = true;
      for (const Metadata& m : *f.metadata) {
        if (!firstValue) out += ',';
        firstValue = false;
        out += "{\"key\":";
        PutInt(out, m.key);
        out += ",\"vector3Value\":";
        PutVector(out, m.vector3Value);
        out += ",\"integerValue\":";
        PutInt(out, m.integerValue);
        out += ",\"floatValue\":";
        PutFloat(out, m.floatValue);
        out += '}';
      }
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

bool Read(std::string_view text, GhostData& out, std::string& error) {
  if (text.size() > MAX_FILE_BYTES) {
    error = "recording is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
    return false;
  }
  // Parsing into a local leaves the caller's recording untouched when the text is refused.
  GhostData d;
  d.m_frames.reserve(text.size() / 140);
  RecordingReader reader(d);
  // The last argument makes the parser refuse anything but white space after the closing brace.
  const bool ok = Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true);
  if (!ok) {
    error = reader.error.empty() ? "malformed recording" : reader.error;
    return false;
  }
  out = std::move(d);
  return true;
}

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  // Asked first, because a missing file is not a regular file either and would otherwise get the
  // less helpful message below.
  if (status.type() == std::filesystem::file_type::not_found) {
    error = "no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    // The status call may itself have failed, for instance for lack of permission; its own message
    // is then the better one.
    error = ec ? ec.message() : "not a regular file";
    return false;
  }
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  if (size > MAX_FILE_BYTES) {
    error = "file is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return false;
  }
  text.assign(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  // Fewer bytes than announced means a read error or a file that shrank after its size was taken;
  // a partial text is not passed on as a success.
  if (static_cast<uintmax_t>(in.gcount()) != size) {
    error = "cannot read the whole file";
    return false;
  }
  return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& folder) {
  // Names are "<recording>.bytes.tmp-<pid>-<n>"; a live process may still be writing its own.
  constexpr std::string_view MARK = ".tmp-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // The last mark counts, because the recording's own name may contain ".tmp-" as well.
    const size_t at = name.rfind(MARK);
    if (at == std::string::npos) continue;
    const char* first = name.data() + at + MARK.size();
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto parsed = std::from_chars(first, last, pid);
    // The number must be followed by a dash: "run.bytes.tmp-412-77" gives process 412, while
    // "run.tmp-412" or "run.tmp-old" is left alone.
    if (parsed.ec != std::errc() || parsed.ptr == last || *parsed.ptr != '-' || pid <= 0) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves that
    // it is gone; a refusal for lack of permission means it is alive. Files under this process's
    // own number count as stale, since numbers are reused, so this must not run while the process
    // is writing a recording.
    if (pid != ::getpid() && !(::kill(pid, 0) != 0 && errno == ESRCH)) continue;
    std::error_code removed;
    // A false result without an error means the file had already gone, which needs no warning.
    if (!std::filesystem::remove(entry.path(), removed) && removed)
      Engine::Log::Warning("GhostManager: could not remove the stale temporary file ", entry.path().string(), " (", removed.message(), ")");
  }
}

namespace {

// Gives `temp` the name `file` unless that name is taken (errno EEXIST): link() refuses an existing
// name, where rename() would replace it. A file system without hard links (the browser's) has
// the name checked first and then renamed to; the game is the only writer there.
int LinkNew(const std::filesystem::path& temp, const std::filesystem::path& file) {
  if (::link(temp.c_str(), file.c_str()) == 0) return 0;
  // These codes can mean that the file system cannot make the link. Any other failure, EEXIST
  // included, goes back to the caller with errno as it stands.
  if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
  struct stat st {};
  // lstat does not follow links, so a symbolic link that points nowhere still counts as a taken
  // name.
  if (::lstat(file.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  // Only ENOENT shows that the name is free; after any other failure a rename might replace a
  // file.
  if (errno != ENOENT) return -1;
  return ::rename(temp.c_str(), file.c_str());
}

}  // namespace

WriteResult WriteNew(const std::filesystem::path& file, std::string_view text, std::string& error) {
  std::random_device rd;
  std::filesystem::path temp = file;
  // The temporary lies in the target's folder, because neither link nor rename works across file
  // systems. Its ending must keep the form that RemoveStaleTemporaries parses.
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return WriteResult::CreateFailed;
  }
  size_t done = 0;
  while (done < text.size()) {
    // A write may take fewer bytes than offered, so each round continues from what is done. An
    // interrupted call has written nothing and is simply repeated.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return WriteResult::WriteFailed;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return WriteResult::WriteFailed;
  }
  // Comes after the sync, so the final name does not appear before the contents have been sent to
  // disk.
  const int linked = LinkNew(temp, file);
  // Saved at once, since the unlink below may change errno. That unlink removes the second name
  // after a link and the leftover file after a failure; after a rename it finds nothing.
  const int linkErrno = errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    error = std::strerror(linkErrno);
    // A taken name has its own result, so the caller can tell it from other failures and choose
    // another name.
    return linkErrno == EEXIST ? WriteResult::NameTaken : WriteResult::CreateFailed;
  }
  // Syncing the folder makes the new name itself durable. Failure here is ignored, as the
  // recording is already in place; a bare file name has an empty parent path, and the open then
  // fails and the step is skipped.
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  Engine::SyncSavedFiles();
  return WriteResult::Written;
}

}  // namespace TQGameplay::GhostFile
