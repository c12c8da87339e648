#pragma once

#include "samples/sample.h"

namespace Millrace::Samples {
/// Followers smooth towards the pointer with different times; a click takes a sphere from a
/// pool of five, a right click returns the oldest one out.
SampleInfo SmoothingSample();
}  // namespace Millrace::Samples
