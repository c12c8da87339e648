// The fallback font for a character the UI font lacks, as fontconfig finds it among the
// system's fonts.

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>

#include "engine/ui/font.h"

namespace Engine {

namespace {

// The font configuration of the fallback look-ups: loaded for the first, released at exit. An
// owned one, because the library's shared default (FcInit) is never given back.
class FallbackFontConfig {
 public:
  FallbackFontConfig() : m_config(FcInitLoadConfigAndFonts()) {}
  ~FallbackFontConfig() {
    if (m_config) FcConfigDestroy(m_config);
  }
  FallbackFontConfig(const FallbackFontConfig&) = delete;
  FallbackFontConfig& operator=(const FallbackFontConfig&) = delete;
  FcConfig* get() const { return m_config; }

 private:
  FcConfig* m_config;
};

FcConfig* FallbackConfig() {
  static FallbackFontConfig s_config;
  return s_config.get();
}

}  // namespace

const Font* Font::Fallback(uint32_t cp) {
  // One fontconfig query per character, then from the table; each font file is loaded once.
  static std::map<uint32_t, const Font*> byCodepoint;
  static std::map<std::string, std::unique_ptr<Font>> byFile;
  if (auto it = byCodepoint.find(cp); it != byCodepoint.end()) return it->second;
  const Font* found = nullptr;
  if (FcConfig* config = FallbackConfig()) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FcCharSetAddChar(chars, cp);
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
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
