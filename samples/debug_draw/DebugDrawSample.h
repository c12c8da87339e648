#pragma once
#include "samples/sample.h"

namespace Millrace::Samples {
/// Tinted colliders, a two-area navigation mesh and a billboard of constant screen size.
SampleInfo DebugDrawSample();
}
