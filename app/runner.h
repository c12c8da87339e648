#pragma once

#include "app/options.h"

namespace Millrace {

/// Sets the engine up, loads the first scene and runs the loop; the process exit code.
int Run(const Options& options);

}  // namespace Millrace
