/*
 * Adds up wall-clock time and run counts per pass name, with each Scope measuring from its
 * construction to its destruction into one shared map.
 */
#include "engine/gpu/pass_timer.h"

#include <chrono>

#include "engine/gpu/graphics.h"

namespace Engine {

namespace {
bool g_enabled = false;
bool g_drain = true;
std::map<std::string, PassTimer::Total>& Store() {
  static std::map<std::string, PassTimer::Total> totals;
  return totals;
}
double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void PassTimer::SetEnabled(bool on, bool drain) {
  g_enabled = on;
  g_drain = drain;
}
bool PassTimer::enabled() { return g_enabled; }
bool PassTimer::drained() { return g_drain; }
void PassTimer::Reset() { Store().clear(); }
const std::map<std::string, PassTimer::Total>& PassTimer::Totals() { return Store(); }

PassTimer::Scope::Scope(const char* name) : m_name(name) {
  if (!g_enabled) return;
  if (g_drain) Graphics::Finish();
  m_start = NowMs();
}

PassTimer::Scope::~Scope() {
  // A negative start marks a scope opened while timing was off, which records nothing even if
  // timing has been switched on since. One opened while timing was on is still counted after it is
  // switched off.
  if (m_start < 0.0) return;
  if (g_drain) Graphics::Finish();
  Total& t = Store()[m_name];
  t.ms += NowMs() - m_start;
  ++t.count;
}

}  // namespace Engine
