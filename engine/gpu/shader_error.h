#pragma once

#include <stdexcept>

namespace Engine {

/// A shader or compute source that cannot be read, compiled or linked; the message names the
/// file, the kernel or variant, and carries the compiler's log.
class ShaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Engine
