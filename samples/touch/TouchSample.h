#pragma once

#include "samples/sample.h"

namespace Millrace::Samples {
/// The left half of the screen is a virtual joystick that steers a ball, the right half a
/// drag control that orbits the camera; two fingers work both at once, and the text shows
/// both controls' state.
SampleInfo TouchSample();
}  // namespace Millrace::Samples
