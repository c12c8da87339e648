#pragma once

#include "samples/sample.h"

namespace Millrace::Samples {
/// A closed spline drawn by a line, cubes spread along it, a sphere at the point nearest the
/// pointer; space adds a curve.
SampleInfo SplinesSample();
}  // namespace Millrace::Samples
