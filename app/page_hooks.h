#pragma once
// What the browser build's page reaches of the running game: the state dump (the same JSON as
// --dump, for the page's tests), and the page being hidden or shown, which pauses the game and
// saves the way losing the window's focus does. Browser builds only.

#include "samples/sample.h"

namespace Millrace {

/// Makes the page's hooks answer for this run: `sample` is the sample it runs, or null for the
/// game. Module.millraceDump() then returns the dump as JSON text.
void InstallPageHooks(const Samples::SampleInfo* sample);

}  // namespace Millrace
