#pragma once
// Private to engine/gpu: reading GLSL files. A file may pull in others with #include "name"
// (each file once), and carries directives for the engine as pragmas:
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
  std::string versionLine = "#version 310 es";
  std::string body;
  std::vector<std::string> entries;
  std::string instanceBuffer;
  std::vector<std::pair<std::string, std::string>> states;  // render-state pragmas, in order
};

/// Throws ShaderError naming the file when it, or a file it includes, cannot be read.
ShaderFile LoadShaderFile(const std::filesystem::path& file, const std::filesystem::path& includeRoot);

/// The text handed to the compiler: version line, one #define per entry of `defines`
/// ("NAME" or "NAME VALUE"), then the body.
std::string ComposeSource(const ShaderFile& file, const std::vector<std::string>& defines);

/// Rewrites the "N:line" locations of a compiler log with the names of the files.
std::string DescribeLog(const ShaderFile& file, const std::string& log);

}  // namespace Engine::GpuDetail
