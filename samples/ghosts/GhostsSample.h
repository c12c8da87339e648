#pragma once
#include "samples/sample.h"

namespace Millrace::Samples {
/// A cube under the pointer is recorded; the next run a ghost replays the recordings.
SampleInfo GhostsSample();
}
