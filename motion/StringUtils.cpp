/*
 * Two passes build the constant name: the first inserts underscores while the letter case is still
 * known, the second drops white space and raises the rest to upper case.
 */
#include "motion/StringUtils.h"

#include <cctype>

namespace TQGameplay::StringUtils {

std::string ConvertToConstCase(const std::string& input) {
  std::string out;
  out.reserve(input.size() + input.size() / 2);
  bool lowerSeen = false;
  for (size_t i = 0; i < input.size(); ++i) {
    auto c = static_cast<unsigned char>(input[i]);
    // A space does not clear lowerSeen, so "Max Value" becomes "Max _Value" here and MAX_VALUE
    // below.
    if (std::isupper(c) && i > 0 && lowerSeen) {
      out += '_';
      lowerSeen = false;
    }
    if (std::islower(c)) lowerSeen = true;
    out += input[i];
  }
  std::string result;
  result.reserve(out.size());
  for (char ch : out) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isspace(c)) continue;
    result += static_cast<char>(std::toupper(c));
  }
  return result;
}

}  // namespace TQGameplay::StringUtils
