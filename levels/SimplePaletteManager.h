#pragma once
// A palette per level: the palettes repeat in order over the levels.

#include <memory>
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/object/type_registry_fwd.h"
#include "levels/SimplePaletteScriptable.h"

namespace TQGameplay {

class SimplePaletteManager : public TQCore::Utils::MonoSingleton<SimplePaletteManager> {
 public:
  void Init() override {}

  /// Palette at levelIndex modulo the palette count; std::out_of_range when there are no
  /// palettes or the index is negative.
  std::shared_ptr<SimplePaletteScriptable> GetPaletteForLevel(int levelIndex) const;

  static void Reflect(Engine::TypeBuilder<SimplePaletteManager>& t);

 private:
  std::vector<std::shared_ptr<SimplePaletteScriptable>> m_palettes;
};

}  // namespace TQGameplay
