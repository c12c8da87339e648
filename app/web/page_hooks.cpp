#include "app/web/page_hooks.h"

#include <emscripten/emscripten.h>

#include <string>

#include "app/state_dump.h"
#include "engine/loop/application.h"
#include "samples/sample.h"

namespace Millrace {

void InstallPageHooks() {
  EM_ASM({
    Module['millraceDump'] = function() { return UTF8ToString(Module['_millrace_dump']()); };
    window.addEventListener('pagehide', function() { Module['_millrace_page_hidden'](); });
  });
}

}  // namespace Millrace

extern "C" {

/// The state dump as JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* millrace_dump() {
  static std::string s_text;
  const Millrace::Samples::SampleInfo* sample = Millrace::Samples::CurrentSample();
  s_text = (sample ? Millrace::Samples::DumpSample(*sample) : Millrace::DumpState()).dump();
  return s_text.c_str();
}

/// The page is going away or hidden: the game pauses, which writes the saved values, and the
/// saved files go to the browser's storage.
EMSCRIPTEN_KEEPALIVE void millrace_page_hidden() { Engine::Application::Get().SendPause(true); }

}  // extern "C"
