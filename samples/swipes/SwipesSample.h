#pragma once

#include "samples/sample.h"

namespace Millrace::Samples {
/// The older joystick moves a ball while the finger is held; a quick flick is a swipe, and
/// the text prints the direction of each one.
SampleInfo SwipesSample();
}  // namespace Millrace::Samples
