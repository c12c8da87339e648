#pragma once
#include "samples/sample.h"

namespace Millrace::Samples {
/// Holding the pointer plays an animation, a timeline and a video; releasing slows them to a stop.
SampleInfo CaptureSample();
}
