#pragma once
// Controls reporting how far the finger moved since the last frame (drag) or how far it is
// from where it pressed (offset), in screen widths.

#include "controls/TQControlBase.h"

namespace TQGameplay {

class TQDragControl : public TQControlBase {
 public:
  VirtualControlSettings& Settings() { return m_settings; }
  const VirtualControlSettings& GetControlSettings() const override { return m_settings; }
  /// No dead zone: a finger that stops sends one (0, 0), then nothing until it moves again.
  void UpdateControl(Engine::Vector3 mousePosition, float screenWidth) override;
  static void Reflect(Engine::TypeBuilder<TQDragControl>& t);

 private:
  VirtualControlSettings m_settings;
};

class TQOffsetControl : public TQControlBase {
 public:
  VirtualControlSettings& Settings() { return m_settings; }
  const VirtualControlSettings& GetControlSettings() const override { return m_settings; }
  /// Nothing while the finger is within deadZoneMin half-widths of the press; unbounded beyond.
  void UpdateControl(Engine::Vector3 mousePosition, float screenWidth) override;
  static void Reflect(Engine::TypeBuilder<TQOffsetControl>& t);

 private:
  VirtualControlSettings m_settings;
};

}  // namespace TQGameplay
