#include "core/Analytics.h"

#include <chrono>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace TQCore::Analytics {

namespace {
template <typename M>
nlohmann::json ByIndex(const M& m) {
  nlohmann::json o = nlohmann::json::object();
  for (const auto& [k, v] : m) o[std::to_string(k)] = v;
  return o;
}
}  // namespace

nlohmann::json GenericEvent::Params() const {
  return {{"string", ByIndex(m_strings)}, {"int", ByIndex(m_ints)}, {"bool", ByIndex(m_bools)}, {"float", ByIndex(m_floats)}};
}

AnalyticsAccess::AnalyticsAccess(std::filesystem::path file) : m_file(std::move(file)) {}
AnalyticsAccess::~AnalyticsAccess() = default;

void AnalyticsAccess::Record(const AnalyticsEvent& e) {
  using namespace std::chrono;
  double now = duration<double>(system_clock::now().time_since_epoch()).count();
  nlohmann::json line = {{"kind", e.Kind()}, {"event", e.Name()}, {"params", e.Params()}, {"time", now},
                         {"frame", Engine::Time::frameCount()}};
  m_lines.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsAccess::AddEvent(std::shared_ptr<AnalyticsEvent> e) {
  if (e) Record(*e);
}

int AnalyticsAccess::AddEventWithKey(std::shared_ptr<AnalyticsEvent> e) {
  int key = m_nextKey++;
  if (e) m_open[key] = std::move(e);
  return key;
}

void AnalyticsAccess::CloseEventWithKey(int key) {
  auto it = m_open.find(key);
  if (it == m_open.end()) return;
  Record(*it->second);
  m_open.erase(it);
}

void AnalyticsAccess::Flush(bool closeUnkeyed) {
  if (closeUnkeyed) {
    for (auto& e : m_unkeyed) Record(*e);
    m_unkeyed.clear();
  }
  if (m_lines.empty() || m_file.empty()) return;
  std::FILE* f = std::fopen(m_file.c_str(), "ab");
  if (!f) {
    Engine::Log::Warning("analytics: cannot open ", m_file.string(), " for appending; keeping ", m_lines.size(), " records");
    return;
  }
  std::string text;
  for (const auto& l : m_lines) text.append(l).push_back('\n');
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  std::fclose(f);
  if (!ok) {
    Engine::Log::Warning("analytics: writing ", m_file.string(), " failed; the records are kept for the next flush");
    return;
  }
  m_lines.clear();
}

}  // namespace TQCore::Analytics
