#pragma once
// Gzip streams (RFC 1952) through zlib.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Gzip {

/// One gzip member with no file name and a zero time stamp, so equal input gives equal output.
std::string Compress(std::string_view bytes);

/// Accepts exactly one complete gzip member and nothing after its trailer. A raw deflate or a
/// zlib stream, a truncated stream, a bad check value, trailing bytes or an output longer than
/// `maxOutput` bytes all fail, with `out` left empty and `error` (when given) saying which.
bool Decompress(std::string_view gz, std::string& out, size_t maxOutput, std::string* error = nullptr);

}  // namespace Engine::Gzip
