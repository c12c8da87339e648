#pragma once
// The one list of samples: each sample folder adds itself here with one call.

#include "samples/sample.h"

namespace Millrace::Samples {

/// Adds every sample to `registry` (once; a second call adds nothing).
void RegisterAllSamples(SampleRegistry& registry);

}  // namespace Millrace::Samples
