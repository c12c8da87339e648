#include "samples/registry.h"

// One include and one line per sample, in the order `--sample list` shows them.

namespace Millrace::Samples {

void RegisterAllSamples(SampleRegistry& registry) {
  if (!registry.All().empty()) return;
}

}  // namespace Millrace::Samples
