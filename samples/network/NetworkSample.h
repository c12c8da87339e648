#pragma once
// The "network" sample: a button posts to a configured HTTPS endpoint through the prototype
// requester, and the screen shows which notification fired, the record it parsed and whether
// the machine has a network.
//
// The endpoint comes from MILLRACE_SAMPLE_ENDPOINT and the authorities to trust from
// MILLRACE_SAMPLE_CA_BUNDLE (both optional: the system's authorities by default);
// scripts/sample-network.sh starts the local test server and sets both.

#include "samples/sample.h"

namespace Millrace::Samples {

SampleInfo NetworkSample();

}  // namespace Millrace::Samples
