#include "samples/registry.h"

#include "samples/capture/CaptureSample.h"
#include "samples/debug_draw/DebugDrawSample.h"
#include "samples/flock/FlockSample.h"
#include "samples/ghosts/GhostsSample.h"
#include "samples/tournament/TournamentSample.h"
#include "samples/unit_tests/UnitTestsSample.h"

// One include and one line per sample, in the order `--sample list` shows them.

namespace Millrace::Samples {

void RegisterAllSamples(SampleRegistry& registry) {
  if (!registry.All().empty()) return;
  registry.Add(GhostsSample());
  registry.Add(TournamentSample());
  registry.Add(FlockSample());
  registry.Add(UnitTestsSample());
  registry.Add(DebugDrawSample());
  registry.Add(CaptureSample());
}

}  // namespace Millrace::Samples
