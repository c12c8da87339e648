/*
 * Turns the finger's position into an output in screen widths, measured from the previous frame or
 * from the press, and sends it when it differs from the last one sent.
 */
#include "controls/TQDragControl.h"

#include "engine/object/type_registry.h"

#include <cmath>

namespace TQGameplay {

namespace {
bool Finite(Engine::Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

void TQDragControl::UpdateControl(Engine::Vector3 mousePosition, float screenWidth) {
  if (!m_mouseDown || !(screenWidth > 0.0f)) return;
  Engine::Vector3 d = (mousePosition - m_pressPosition) / screenWidth;
  Engine::Vector2 delta{d.x, d.y};
  // Moved every frame, sent or not, so that each delta covers one frame: at width 1000, going from
  // x 100 to 150 gives 0.05.
  m_pressPosition = mousePosition;
  if (!Finite(delta) || !Changed(delta)) return;
  m_rawOutput = delta;
  m_scaledOutput = delta * m_settings.outputScale;
  SendControlChanged(m_scaledOutput);
}

void TQDragControl::Reflect(Engine::TypeBuilder<TQDragControl>& t) { t.Field("m_settings", &TQDragControl::m_settings); }

void TQOffsetControl::UpdateControl(Engine::Vector3 mousePosition, float screenWidth) {
  if (!m_mouseDown || !(screenWidth > 0.0f)) return;
  Engine::Vector3 offset = (mousePosition - m_pressPosition) / screenWidth;
  // Doubling turns widths into half-widths: a limit of 0.05 at width 1000 needs more than 25
  // pixels. Inside it the last output stays in force.
  if (!(offset.magnitude() * 2.0f > m_settings.deadZoneMin)) return;
  Engine::Vector2 out{offset.x, offset.y};
  if (!Finite(out) || !Changed(out)) return;
  m_rawOutput = out;
  m_scaledOutput = out * m_settings.outputScale;
  SendControlChanged(m_scaledOutput);
}

void TQOffsetControl::Reflect(Engine::TypeBuilder<TQOffsetControl>& t) { t.Field("m_settings", &TQOffsetControl::m_settings); }

}  // namespace TQGameplay
