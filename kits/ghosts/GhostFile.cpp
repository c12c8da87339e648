#include "kits/ghosts/GhostFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/prefs/strict_json.h"

namespace TQGameplay::GhostFile {
namespace {

using Json = nlohmann::json;

void PutFloat(std::string& out, float v) {
  // Samples are finite (the manager refuses others), so the text is always valid JSON.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, std::isfinite(v) ? v : 0.0f);
  out.append(buf, r.ptr);
}
void PutInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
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

// Reading. Each reader names the field it failed on; the caller adds where.
struct ReadError {
  std::string message;
};

const Json& Member(const Json& obj, const char* key, const std::string& where) {
  if (!obj.is_object()) throw ReadError{where + " is not an object"};
  auto it = obj.find(key);
  if (it == obj.end()) throw ReadError{where + " has no \"" + key + "\""};
  return *it;
}
float ReadFloat(const Json& obj, const char* key, const std::string& where) {
  const Json& v = Member(obj, key, where);
  if (!v.is_number()) throw ReadError{where + "." + key + " is not a number"};
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw ReadError{where + "." + key + " is not a finite number"};
  return static_cast<float>(d);
}
int32_t ReadInt(const Json& obj, const char* key, const std::string& where, bool allowUnsigned = false) {
  const Json& v = Member(obj, key, where);
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(u);
    // An event mask with bit 31 may have been written unsigned.
    if (allowUnsigned && u <= UINT32_MAX) return static_cast<int32_t>(static_cast<uint32_t>(u));
  } else if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<int32_t>(i);
  } else {
    throw ReadError{where + "." + key + " is not an integer"};
  }
  throw ReadError{where + "." + key + " is out of range"};
}
Engine::Vector3 ReadVector(const Json& obj, const char* key, const std::string& where) {
  const Json& v = Member(obj, key, where);
  const std::string at = where + "." + key;
  return {ReadFloat(v, "x", at), ReadFloat(v, "y", at), ReadFloat(v, "z", at)};
}
Engine::Quaternion ReadRotation(const Json& obj, const std::string& where) {
  const Json& v = Member(obj, "rotation", where);
  const std::string at = where + ".rotation";
  Engine::Quaternion q{ReadFloat(v, "x", at), ReadFloat(v, "y", at), ReadFloat(v, "z", at), ReadFloat(v, "w", at)};
  if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f) return Engine::Quaternion::identity();
  return q;
}

}  // namespace

std::string Write(const GhostData& data) {
  std::string out;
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
    PutInt(out, f.events);
    out += ",\"metadata\":[";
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
  Json doc;
  if (!Engine::StrictJson::Parse(text, doc, MAX_DEPTH, &error)) return false;
  try {
    GhostData d;
    const Json& name = Member(doc, "m_fileName", "recording");
    if (!name.is_string()) throw ReadError{"recording.m_fileName is not a string"};
    d.m_fileName = name.get<std::string>();
    d.m_recordingTime = ReadFloat(doc, "m_recordingTime", "recording");
    d.m_frameRate = ReadFloat(doc, "m_frameRate", "recording");
    if (!(d.m_frameRate > 0.0f)) throw ReadError{"recording.m_frameRate must be above 0"};
    const Json& frames = Member(doc, "m_frames", "recording");
    if (!frames.is_array()) throw ReadError{"recording.m_frames is not an array"};
    d.m_frames.reserve(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      const Json& jf = frames[i];
      const std::string at = "m_frames[" + std::to_string(i) + "]";
      Frame f;
      f.position = ReadVector(jf, "position", at);
      f.rotation = ReadRotation(jf, at);
      f.events = ReadInt(jf, "events", at, true);
      if (auto it = jf.find("metadata"); it != jf.end() && !it->is_null()) {
        if (!it->is_array()) throw ReadError{at + ".metadata is not an array"};
        for (size_t k = 0; k < it->size(); ++k) {
          const Json& jm = (*it)[k];
          const std::string mat = at + ".metadata[" + std::to_string(k) + "]";
          f.AddMetadata(Metadata(ReadInt(jm, "key", mat), ReadInt(jm, "integerValue", mat), ReadFloat(jm, "floatValue", mat),
                                 ReadVector(jm, "vector3Value", mat)));
        }
      }
      d.m_frames.push_back(std::move(f));
    }
    out = std::move(d);
    return true;
  } catch (const ReadError& e) {
    error = e.message;
    return false;
  }
}

bool ReadFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no such file";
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
  if (static_cast<uintmax_t>(in.gcount()) != size) {
    error = "cannot read the whole file";
    return false;
  }
  return true;
}

bool WriteNew(const std::filesystem::path& file, std::string_view text, std::string& error, bool& exists) {
  exists = false;
  std::random_device rd;
  std::filesystem::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // link() refuses an existing name, where rename() would replace it.
  const int linked = ::link(temp.c_str(), file.c_str());
  const int linkErrno = errno;
  ::unlink(temp.c_str());
  if (linked != 0) {
    exists = linkErrno == EEXIST;
    error = std::strerror(linkErrno);
    return false;
  }
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace TQGameplay::GhostFile
