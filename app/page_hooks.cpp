#include "app/page_hooks.h"

#include <emscripten/emscripten.h>

#include <string>

#include "app/state_dump.h"
#include "engine/loop/application.h"

namespace Millrace {
namespace {

const Samples::SampleInfo* s_sample = nullptr;
bool s_installed = false;

}  // namespace

void InstallPageHooks(const Samples::SampleInfo* sample) {
  s_sample = sample;
  if (s_installed) return;
  s_installed = true;
  EM_ASM({
    Module['millraceDump'] = function() { return UTF8ToString(Module['_millrace_dump']()); };
    var hidden = function() { Module['_millrace_page_visible'](0); };
    document.addEventListener('visibilitychange', function() { Module['_millrace_page_visible'](document.visibilityState === 'visible' ? 1 : 0); });
    window.addEventListener('pagehide', hidden);
  });
}

}  // namespace Millrace

extern "C" {

/// The state dump as JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* millrace_dump() {
  static std::string s_text;
  const Millrace::Samples::SampleInfo* sample = Millrace::s_sample;
  s_text = (sample ? Millrace::Samples::DumpSample(*sample) : Millrace::DumpState()).dump();
  return s_text.c_str();
}

/// The page was hidden (0) or shown again (1): a hidden page pauses and saves, as a minimised
/// window does; the saved files then go to the browser's storage.
EMSCRIPTEN_KEEPALIVE void millrace_page_visible(int visible) {
  Engine::Application& app = Engine::Application::Get();
  app.SendPause(visible == 0);
}

}  // extern "C"
