#pragma once
// Base64 text (the standard alphabet, "=" padding), strict on reading.

#include <string>
#include <string_view>

namespace Engine::Base64 {

std::string Encode(std::string_view bytes);

/// Accepts only the canonical encoding: length a multiple of 4, characters from the
/// alphabet, padding only at the end, unused low bits zero. No whitespace.
/// On failure `out` is left empty and `error` (when given) says what was wrong and where.
bool Decode(std::string_view text, std::string& out, std::string* error = nullptr);

}  // namespace Engine::Base64
