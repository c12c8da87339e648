#include "engine/gpu/shader_source.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/gpu/gl.h"
#include "engine/gpu/shader_error.h"

namespace Engine::GpuDetail {

namespace {

// Strips \r as well, so files with CRLF endings have their directives recognised.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// One Loader serves the whole include tree, so seen, body and the file numbers are shared by all
// nested Load calls.
struct Loader {
  ShaderFile& out;
  std::filesystem::path includeRoot;
  std::set<std::filesystem::path> seen;
  std::ostringstream body;

  void Load(const std::filesystem::path& file, int depth) {
    // The top file has depth 0, so 16 levels of includes pass and the 17th throws.
    if (depth > 16) throw ShaderError(out.path + ": includes nest too deeply at " + file.string());
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
    if (ec) throw ShaderError(out.path + ": cannot read shader file " + file.string() + ": " + ec.message());
    // Canonical paths make two spellings of one file count as the same. Inserting before the file
    // is read also ends include cycles.
    if (!seen.insert(canonical).second) return;
    std::ifstream in(file);
    if (!in) throw ShaderError(out.path + ": cannot read shader file " + file.string());
    // Taken before the push, so it equals the file's index; the top file is 0.
    int sourceNumber = static_cast<int>(out.files.size());
    out.files.push_back(file.string());
    body << "#line 1 " << sourceNumber << "\n";
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
      ++lineNumber;
      std::string t = Trim(line);
      // A dropped line leaves a blank one, which keeps later line numbers right.
      if (t.rfind("#version", 0) == 0) {
        body << "\n";
        continue;
      }
      if (t.rfind("#include", 0) == 0) {
        size_t q1 = t.find('"'), q2 = t.rfind('"');
        if (q1 == std::string::npos || q2 <= q1) {
          throw ShaderError(file.string() + ":" + std::to_string(lineNumber) + ": #include needs a \"name\"");
        }
        std::string name = t.substr(q1 + 1, q2 - q1 - 1);
        std::filesystem::path local = file.parent_path() / name;
        std::error_code lookup;
        // The including file's own folder wins over the include root.
        std::filesystem::path target = std::filesystem::exists(local, lookup) ? local : includeRoot / name;
        if (!std::filesystem::exists(target, lookup)) {
          throw ShaderError(file.string() + ":" + std::to_string(lineNumber) + ": cannot find include \"" + name + "\"");
        }
        Load(target, depth + 1);
        body << "#line " << (lineNumber + 1) << " " << sourceNumber << "\n";
        continue;
      }
      if (t.rfind("#pragma", 0) == 0 && Pragma(t.substr(7))) {
        body << "\n";
        continue;
      }
      body << line << "\n";
    }
  }

  bool Pragma(const std::string& rest) {
    std::istringstream words(rest);
    std::string key, value;
    words >> key >> value;
    if (key == "entry" && !value.empty()) {
      out.entries.push_back(value);
      return true;
    }
    if (key == "instance_buffer" && !value.empty()) {
      out.instanceBuffer = value;
      return true;
    }
    if ((key == "blend" || key == "depth_write" || key == "depth_test" || key == "cull") && !value.empty()) {
      out.states.emplace_back(key, value);
      return true;
    }
    return false;
  }
};

}  // namespace

ShaderFile LoadShaderFile(const std::filesystem::path& file, const std::filesystem::path& includeRoot) {
  ShaderFile out;
  out.path = file.string();
  Loader loader{out, includeRoot, {}, {}};
  loader.Load(file, 0);
  out.body = loader.body.str();
  return out;
}

const char* VersionLine(bool compute) {
  return !compute && OnEs30Path() ? "#version 300 es" : "#version 310 es";
}

// GLSL wants #version first. The defines do not shift reported lines, since the body opens with
// its own #line.
std::string ComposeSource(const ShaderFile& file, const std::vector<std::string>& defines, bool compute) {
  std::string s = std::string(VersionLine(compute)) + "\n";
  for (const std::string& d : defines) s += "#define " + d + "\n";
  s += file.body;
  return s;
}

// If file 0 is "a.glsl", "0:12(5): error" becomes "a.glsl:12(5): error". Only locations of this
// shape at the start of a line are rewritten; an index beyond the file list stays a number, and
// other text is copied as it is.
std::string DescribeLog(const ShaderFile& file, const std::string& log) {
  static const std::regex location(R"((^|\n)(\d+):(\d+)\()");
  std::string out;
  auto begin = std::sregex_iterator(log.begin(), log.end(), location);
  size_t last = 0;
  for (auto it = begin; it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    out += log.substr(last, static_cast<size_t>(m.position(0)) - last);
    size_t index = std::stoul(m[2].str());
    std::string name = index < file.files.size() ? file.files[index] : m[2].str();
    out += m[1].str() + name + ":" + m[3].str() + "(";
    last = static_cast<size_t>(m.position(0) + m.length(0));
  }
  out += log.substr(last);
  return out;
}

}  // namespace Engine::GpuDetail
