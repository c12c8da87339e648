#pragma once

#include <string>

namespace TQGameplay::StringUtils {

/// myFieldName and "Max Value" become MY_FIELD_NAME and MAX_VALUE; an upper-case letter gets
/// an underscore before it only after a lower-case one (XMLValue becomes XMLVALUE).
std::string ConvertToConstCase(const std::string& input);

}  // namespace TQGameplay::StringUtils
