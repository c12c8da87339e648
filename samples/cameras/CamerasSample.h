#pragma once

#include "samples/sample.h"

namespace Millrace::Samples {
/// Three virtual cameras around a few shapes: keys 1 to 3 blend between them and the text
/// says when the blend has finished; F frames every shape with the live camera.
SampleInfo CamerasSample();
}  // namespace Millrace::Samples
