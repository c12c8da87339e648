#include "samples/registry.h"

// One include and one line per sample, in the order `--sample list` shows them.
#include "samples/network/NetworkSample.h"

namespace Millrace::Samples {

void RegisterAllSamples(SampleRegistry& registry) {
  if (!registry.All().empty()) return;
  registry.Add(NetworkSample());
}

}  // namespace Millrace::Samples
