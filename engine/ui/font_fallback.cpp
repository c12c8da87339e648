// The fallback font for a character the UI font lacks, as fontconfig finds it among the
// system's fonts.

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>

#include "engine/ui/font.h"

namespace Engine {

const Font* Font::Fallback(uint32_t cp) {
  // One fontconfig query per character, then from the table; each font file is loaded once.
  static std::map<uint32_t, const Font*> byCodepoint;
  static std::map<std::string, std::unique_ptr<Font>> byFile;
  if (auto it = byCodepoint.find(cp); it != byCodepoint.end()) return it->second;
  const Font* found = nullptr;
  if (FcInit()) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* file = nullptr;
      FcCharSet* has = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, cp)) {
        const std::string path(reinterpret_cast<const char*>(file));
        auto it = byFile.find(path);
        if (it == byFile.end()) {
          std::unique_ptr<Font> font;
          try {
            font = Load(path);
          } catch (const FontError&) {
            // A collection or a format stb cannot read: no fallback from this file.
          }
          it = byFile.emplace(path, std::move(font)).first;
        }
        if (it->second && it->second->HasGlyph(cp)) found = it->second.get();
      }
      FcPatternDestroy(match);
    }
    FcCharSetDestroy(chars);
    FcPatternDestroy(pattern);
  }
  byCodepoint.emplace(cp, found);
  return found;
}

}  // namespace Engine
