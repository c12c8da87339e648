#pragma once

#include "samples/sample.h"

namespace Millrace::Samples {
/// Spheres wander in and out of view; markers on the screen's edge point at those out of
/// view, turned towards them, and the text counts every entry and exit.
SampleInfo IndicatorsSample();
}  // namespace Millrace::Samples
