#pragma once
#include "samples/sample.h"

namespace Millrace::Samples {
/// A three-round tournament against generated rivals, with a live top-five board.
SampleInfo TournamentSample();
}
