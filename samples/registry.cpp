#include "samples/registry.h"

#include "samples/network/NetworkSample.h"

// One include and one line per sample, in the order `--sample list` shows them.

namespace Millrace::Samples {

void RegisterAllSamples(SampleRegistry& registry) {
  if (!registry.All().empty()) return;
  registry.Add(NetworkSample());
}

}  // namespace Millrace::Samples
