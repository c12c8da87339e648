/*
 * Puts the samples into the registry in a fixed order. Adding only checks and stores each
 * SampleInfo; a scene is built later, when StartSample calls its function.
 */
#include "samples/registry.h"

#include "samples/cameras/CamerasSample.h"
#include "samples/capture/CaptureSample.h"
#include "samples/cleaning/CleaningSample.h"
#include "samples/debug_draw/DebugDrawSample.h"
#include "samples/flock/FlockSample.h"
#include "samples/ghosts/GhostsSample.h"
#include "samples/indicators/IndicatorsSample.h"
#include "samples/network/NetworkSample.h"
#include "samples/patterns/PatternsSample.h"
#include "samples/smoothing/SmoothingSample.h"
#include "samples/splines/SplinesSample.h"
#include "samples/swipes/SwipesSample.h"
#include "samples/touch/TouchSample.h"
#include "samples/tournament/TournamentSample.h"
#include "samples/unit_tests/UnitTestsSample.h"

namespace Millrace::Samples {

// One line per sample, in the order `--sample list` shows them.
void RegisterAllSamples(SampleRegistry& registry) {
  // Tests for any entry at all, so a sample added elsewhere beforehand would keep this whole list
  // out.
  if (!registry.All().empty()) return;
  // Add throws on a repeated name, so a new line here needs a name that no other sample uses.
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
  registry.Add(UnitTestsSample());
  registry.Add(DebugDrawSample());
  registry.Add(CaptureSample());
}

}  // namespace Millrace::Samples
