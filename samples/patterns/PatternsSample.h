#pragma once

#include "samples/sample.h"

namespace Millrace::Samples {
/// Two cubes chain rotate, scale, ride along a spline and wait: one loops, one ping-pongs.
SampleInfo PatternsSample();
}  // namespace Millrace::Samples
