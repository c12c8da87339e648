#pragma once

#include "samples/sample.h"

namespace Millrace::Samples {
/// A muddy crate under a water nozzle: clean spots grow where the water hits, the crate darkens
/// and ripples while wet, drops fall from its lowest corner and splats appear when it is soaked.
/// Dragging in the bottom square of the screen moves it, above that turns it; space stops and
/// starts the water.
SampleInfo CleaningSample();
}  // namespace Millrace::Samples
