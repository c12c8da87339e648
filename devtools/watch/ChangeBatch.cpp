/*
 * Add restarts the quiet time and the set merges repeats, so a file saved three times within one
 * batch comes out once.
 */
#include "devtools/watch/ChangeBatch.h"

namespace TQTools {

void ChangeBatch::Add(const std::string& path, double now) {
  m_paths.insert(path);
  m_lastChange = now;
}

std::vector<std::string> ChangeBatch::TakeIfQuiet(double now) {
  if (m_paths.empty() || now - m_lastChange < QUIET_SECONDS) return {};
  return TakeAll();
}

std::vector<std::string> ChangeBatch::TakeAll() {
  std::vector<std::string> out(m_paths.begin(), m_paths.end());
  m_paths.clear();
  return out;
}

}  // namespace TQTools
