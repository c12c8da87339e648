#pragma once
// Private to engine/gpu: reading GLSL files. Files carry no #version line (one they carry is
// dropped): the loader gives each stage the version of the path it runs on, so one body
// serves both. A file may pull in others with #include "name" (each file once), and carries
// directives for the engine as pragmas:
//   #pragma entry NAME              a compute kernel, compiled with KERNEL_NAME defined
//   #pragma instance_buffer NAME    the buffer whose records feed per-instance attributes
//   #pragma blend off|alpha|additive|premultiplied
//   #pragma depth_write on|off
//   #pragma depth_test less|lequal|always|off
//   #pragma cull back|front|off

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Engine::GpuDetail {

struct ShaderFile {
  std::string path;
  std::vector<std::string> files;  // index = source-string number in #line
  std::string body;
  std::vector<std::string> entries;
  std::string instanceBuffer;
  std::vector<std::pair<std::string, std::string>> states;  // render-state pragmas, in order
};

/// Throws ShaderError naming the file when it, or a file it includes, cannot be read.
ShaderFile LoadShaderFile(const std::filesystem::path& file, const std::filesystem::path& includeRoot);

/// The version line of a stage: GLSL ES 3.10 for compute, and for vertex and fragment stages
/// on the 3.1 path; GLSL ES 3.00 for them on the 3.0 path.
const char* VersionLine(bool compute);

/// The text handed to the compiler: the version line, one #define per entry of `defines`
/// ("NAME" or "NAME VALUE"), then the body.
std::string ComposeSource(const ShaderFile& file, const std::vector<std::string>& defines, bool compute);

/// Rewrites the "N:line" locations of a compiler log with the names of the files.
std::string DescribeLog(const ShaderFile& file, const std::string& log);

}  // namespace Engine::GpuDetail
