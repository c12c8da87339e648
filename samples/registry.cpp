#include "samples/registry.h"

// One include and one line per sample, in the order `--sample list` shows them.
#include "samples/ghosts/GhostsSample.h"
#include "samples/tournament/TournamentSample.h"
#include "samples/flock/FlockSample.h"
#include "samples/network/NetworkSample.h"
#include "samples/cleaning/CleaningSample.h"
#include "samples/cameras/CamerasSample.h"
#include "samples/indicators/IndicatorsSample.h"
#include "samples/patterns/PatternsSample.h"
#include "samples/smoothing/SmoothingSample.h"
#include "samples/splines/SplinesSample.h"
#include "samples/swipes/SwipesSample.h"
#include "samples/touch/TouchSample.h"

namespace Millrace::Samples {

void RegisterAllSamples(SampleRegistry& registry) {
  if (!registry.All().empty()) return;
  registry.Add(GhostsSample());
  registry.Add(TournamentSample());
  registry.Add(FlockSample());
  registry.Add(NetworkSample());
  registry.Add(SplinesSample());
  registry.Add(PatternsSample());
  registry.Add(SmoothingSample());
  registry.Add(CleaningSample());
  registry.Add(CamerasSample());
  registry.Add(IndicatorsSample());
  registry.Add(TouchSample());
  registry.Add(SwipesSample());
}

}  // namespace Millrace::Samples
