#pragma once
// A text label: UTF-8 text in DejaVu Sans (or a named font), aligned in its rectangle, wrapped at spaces and
// cut to the lines that fit, or sized to fit between two font sizes (best fit).

#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_layout.h"

namespace Engine {

class Text : public Graphic, public ILayoutElement {
 public:
  const std::string& text() const { return m_text; }
  void SetText(std::string t) { m_text = std::move(t); }
  int fontSize() const { return m_fontSize; }
  void SetFontSize(int s) { m_fontSize = s; }
  FontStyle fontStyle() const { return m_fontStyle; }
  void SetFontStyle(FontStyle s) { m_fontStyle = s; }
  TextAnchor alignment() const { return m_alignment; }
  void SetAlignment(TextAnchor a) { m_alignment = a; }
  HorizontalWrapMode horizontalOverflow() const { return m_horizontalOverflow; }
  void SetHorizontalOverflow(HorizontalWrapMode m) { m_horizontalOverflow = m; }
  VerticalWrapMode verticalOverflow() const { return m_verticalOverflow; }
  void SetVerticalOverflow(VerticalWrapMode m) { m_verticalOverflow = m; }
  float lineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float s) { m_lineSpacing = s; }
  bool resizeTextForBestFit() const { return m_resizeTextForBestFit; }
  void SetResizeTextForBestFit(bool b) { m_resizeTextForBestFit = b; }
  int resizeTextMinSize() const { return m_resizeTextMinSize; }
  int resizeTextMaxSize() const { return m_resizeTextMaxSize; }
  void SetResizeTextRange(int minSize, int maxSize) {
    m_resizeTextMinSize = minSize;
    m_resizeTextMaxSize = maxSize;
  }

  /// The layout of the current text in the current rectangle (cached until either changes).
  const TextLayoutResult& Layout() const;
  /// The lines shown, after wrapping and truncation.
  const std::vector<std::string>& lines() const { return Layout().lines; }
  /// The font size drawn: the best fit's choice, or the font size.
  int resolvedFontSize() const { return Layout().fontSize; }

  /// A font file by name ("Comfortaa-Bold.ttf"); empty for DejaVu Sans in the font style.
  const std::string& fontName() const { return m_fontName; }
  void SetFontName(std::string name) { m_fontName = std::move(name); }
  const Font& font() const { return m_fontName.empty() ? Font::Default(m_fontStyle) : Font::Named(m_fontName, m_fontStyle); }
  void PopulateMesh(UiMeshBuilder& mesh) override;

  float preferredWidth() const override;
  float preferredHeight(float width) const override;

  static void Reflect(TypeBuilder<Text>& t);

 private:
  TextSettings Settings() const;

  std::string m_text;
  int m_fontSize = 14;
  FontStyle m_fontStyle = FontStyle::Normal;
  std::string m_fontName;
  TextAnchor m_alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;
  float m_lineSpacing = 1.0f;
  bool m_resizeTextForBestFit = false;
  int m_resizeTextMinSize = 10;
  int m_resizeTextMaxSize = 40;

  struct Cache {
    std::string text;
    TextSettings settings;
    TextLayoutResult result;
    bool valid = false;
  };
  mutable Cache m_cache;
};

}  // namespace Engine
