#pragma once
// The hub's static notifications about pop-ups, full-screen adverts and the device's back key.

#include <string>

#include "engine/base/event.h"
#include "engine/object/component.h"

namespace TQCore {

class CoreEvents {
 public:
  /// A pop-up was shown / its object is going away; with the pop-up.
  static inline Engine::Event<Engine::Component*> PopupShown;
  static inline Engine::Event<Engine::Component*> PopupClosed;
  /// The device's back key (Escape on a desktop) went down this frame.
  static inline Engine::Event<> SystemBackPressed;
  /// A full-screen advert starts showing / has been shown, with the place it was asked from.
  static inline Engine::Event<> AdvertStarted;
  static inline Engine::Event<const std::string&> AdvertShown;
};

class UIEvents {
 public:
  /// The number of open pop-ups, after one opened or closed.
  static inline Engine::Event<int> PopUpShown;
};

}  // namespace TQCore
