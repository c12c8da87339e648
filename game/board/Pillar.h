#pragma once

#include "engine/base/event.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

/// A place on the board for one wheel or wedge.
class Pillar : public Engine::Behaviour {
 public:
  int m_pillerId = 0;
  bool m_fill = false;

  void SetPillerId(int id) { m_pillerId = id; }
  bool Fill() const { return m_fill; }
  void Placed(bool status) {
    if (m_fill == status) return;
    m_fill = status;
    FillChanged.Send();
  }
  /// Fired whenever any pillar becomes occupied or free.
  static inline Engine::Event<> FillChanged;

  static void Reflect(Engine::TypeBuilder<Pillar>& t);
};
