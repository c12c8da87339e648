/*
 * Hands out palettes from a list that wraps around by level index.
 */
#include "levels/SimplePaletteManager.h"

#include "engine/object/type_registry.h"

#include <stdexcept>
#include <string>

namespace TQGameplay {

std::shared_ptr<SimplePaletteScriptable> SimplePaletteManager::GetPaletteForLevel(int levelIndex) const {
  // Both checks come before the modulo: dividing by a size of 0 is undefined, and a negative index
  // would turn into a huge unsigned value. With 3 palettes, level 7 gives index 1.
  if (m_palettes.empty()) throw std::out_of_range("SimplePaletteManager on '" + name() + "' has no palettes");
  if (levelIndex < 0) throw std::out_of_range("SimplePaletteManager: level " + std::to_string(levelIndex) + " is negative");
  return m_palettes[static_cast<size_t>(levelIndex) % m_palettes.size()];
}

void SimplePaletteManager::Reflect(Engine::TypeBuilder<SimplePaletteManager>& t) {
  t.Field("m_palettes", &SimplePaletteManager::m_palettes);
}

}  // namespace TQGameplay
