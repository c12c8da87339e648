#pragma once
#include "samples/sample.h"

namespace Millrace::Samples {
/// A passing, a failing and a 30-frame test run on screen; their results file is shown.
SampleInfo UnitTestsSample();
}
