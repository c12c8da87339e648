/*
 * Turns bytes into Base64 text and back, holding a group of three bytes in a 24-bit number that is
 * cut into four 6-bit values. Encode looks the values up in ALPHABET; Decode goes the other way
 * through REVERSE, built from ALPHABET at compile time so that the two cannot disagree. Decode
 * checks length and characters before it writes a byte, and its failures leave through Fail.
 */
#include "engine/base/base64.h"

#include <array>
#include <cstdint>

namespace Engine::Base64 {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t INVALID = 0xFF;

constexpr std::array<uint8_t, 256> MakeReverse() {
  std::array<uint8_t, 256> table{};
  for (auto& v : table) v = INVALID;
  // The cast keeps the index non-negative where char is signed.
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<uint8_t>(ALPHABET[i])] = i;
  return table;
}
constexpr std::array<uint8_t, 256> REVERSE = MakeReverse();

// Clears the output as well, because the last check in Decode runs after bytes have been appended.
bool Fail(std::string& out, std::string* error, std::string message) {
  out.clear();
  if (error) *error = std::move(message);
  return false;
}

std::string DescribeChar(unsigned char c) {
  static constexpr char HEX[] = "0123456789abcdef";
  if (c >= 0x21 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  return std::string("byte 0x") + HEX[c >> 4] + HEX[c & 0xF];
}

}  // namespace

std::string Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8) |
                       static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 2]));
    out.push_back(ALPHABET[(v >> 18) & 63]);
    out.push_back(ALPHABET[(v >> 12) & 63]);
    out.push_back(ALPHABET[(v >> 6) & 63]);
    out.push_back(ALPHABET[v & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One byte left over gives two characters: "M" is 0x4D, so v is 0x4D0000 and the text is
    // "TQ==".
    uint32_t v = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
    if (rest == 2) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
    out.push_back(ALPHABET[(v >> 18) & 63]);
    out.push_back(ALPHABET[(v >> 12) & 63]);
    out.push_back(rest == 2 ? ALPHABET[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

bool Decode(std::string_view text, std::string& out, std::string* error) {
  out.clear();
  if (text.size() % 4 != 0) {
    return Fail(out, error, "Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4");
  }
  size_t padding = 0;
  // The length is a multiple of 4 here, so non-empty text has a second-last character to read.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const size_t dataChars = text.size() - padding;
  for (size_t i = 0; i < dataChars; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // '=' is not in ALPHABET, so one ahead of the counted padding fails here: in "====" two are
    // padding and offset 0 is refused.
    if (REVERSE[c] == INVALID) {
      return Fail(out, error,
                  "Base64 text has " + DescribeChar(c) + " at offset " + std::to_string(i) +
                      (c == '=' ? " (padding only at the end)" : " (outside the alphabet)"));
    }
  }
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const size_t at = i + k;
      v = (v << 6) | (at < dataChars ? REVERSE[static_cast<unsigned char>(text[at])] : 0u);
    }
    out.push_back(static_cast<char>((v >> 16) & 0xFF));
    if (i + 4 < text.size() || padding < 2) out.push_back(static_cast<char>((v >> 8) & 0xFF));
    if (i + 4 < text.size() || padding < 1) out.push_back(static_cast<char>(v & 0xFF));
    if (i + 4 == text.size()) {
      // The bits a shorter group leaves unused must be zero, or two texts would decode alike.
      const uint32_t unused = padding == 2 ? (v & 0xFFFF) : padding == 1 ? (v & 0xFF) : 0;
      // "TR==" would give the same byte as "TQ==": its v is 0x4D1000, and the leftover 0x1000
      // refuses it.
      if (unused != 0) {
        return Fail(out, error, "Base64 text has non-zero bits in its last group at offset " + std::to_string(i));
      }
    }
  }
  return true;
}

}  // namespace Engine::Base64
