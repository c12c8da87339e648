#pragma once
#include "samples/sample.h"

namespace Millrace::Samples {
/// Two hundred agents follow a leader that follows the pointer.
SampleInfo FlockSample();
}
