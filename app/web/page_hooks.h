#pragma once
// What the browser build's page reaches of the running game: Module.millraceDump() returns the
// state dump (the same JSON as --dump, of the game or of the running sample) for the page's tests,
// and a page going away (pagehide: a reload, a closed tab, a navigation) pauses the game and saves,
// as a hidden page does. Browser builds only.

namespace Millrace {

void InstallPageHooks();

}  // namespace Millrace
