// The fallback font for a character the UI font lacks, in the browser build: the page has no
// font folders to search, so the fallback is a fixed file that the pages needing it preload.

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/ui/font.h"

namespace Engine {

namespace {
constexpr const char* CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
}  // namespace

const Font* Font::Fallback(uint32_t cp) {
  static const std::unique_ptr<Font> s_cjk = []() -> std::unique_ptr<Font> {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(CJK_FONT, ec)) return nullptr;
    try {
      return Load(CJK_FONT);
    } catch (const FontError&) {
      return nullptr;
    }
  }();
  return s_cjk && s_cjk->HasGlyph(cp) ? s_cjk.get() : nullptr;
}

}  // namespace Engine
