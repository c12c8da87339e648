#pragma once
// A pop-up that covers the whole screen to hide a change behind a fade: "FadeIn" covers,
// the caller swaps what is behind, "FadeOut" uncovers.

#include "engine/object/type_registry_fwd.h"
#include "ui/PopUpBase.h"
#include "ui/UIAnimator.h"

namespace TQGameplay {

class PopUpFullScreenFade : public TQCore::UI::PopUpBase {
 public:
  static constexpr const char* PREFAB_NAME = "Prefabs/Popups/PopUpFullScreenFade";
  static constexpr const char* ANIM_IDLE = "Idle";
  static constexpr const char* ANIM_FADEIN = "FadeIn";
  static constexpr const char* ANIM_FADEOUT = "FadeOut";

  /// Covers, calls `afterFadeInCallback`, uncovers, then calls `finishedCallBack` and closes.
  /// Ignored while a fade runs.
  void DoFade(Callback afterFadeInCallback, Callback finishedCallBack = {});
  /// Covers and stays open.
  void DoUpFade(Callback afterFadeInCallback);
  /// Uncovers, calls back, then closes (or, without `close`, just goes: no sound, no closed
  /// callback, no "Outro").
  void DoDownFade(Callback afterFadeInCallback, bool close = true);
  bool doingFade() const { return m_doingFade; }

  static void Reflect(Engine::TypeBuilder<PopUpFullScreenFade>& t);

 private:
  Engine::Ref<TQCore::UI::UIAnimator> m_animator;
  bool m_doingFade = false;
};

}  // namespace TQGameplay
