/*
 * Chains fade animations through their completion callbacks. DoFade runs the whole cover, swap and
 * uncover sequence and holds m_doingFade throughout; DoUpFade and DoDownFade are the two halves
 * for callers that time the swap themselves, and they neither test nor set that flag.
 */
#include "ui/PopUpFullScreenFade.h"

#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace TQGameplay {

void PopUpFullScreenFade::DoFade(Callback afterFadeInCallback, Callback finishedCallBack) {
  if (m_doingFade || !m_animator) return;
  m_doingFade = true;
  Engine::Ref<PopUpFullScreenFade> self(this);
  m_animator->PlayAnimation(ANIM_FADEIN, [self, afterFadeInCallback = std::move(afterFadeInCallback),
                                          finishedCallBack = std::move(finishedCallBack)] {
    if (!self) return;
    if (afterFadeInCallback) afterFadeInCallback();
    // Tested again because the callback just run may have destroyed the pop-up.
    if (!self || !self->m_animator) return;
    self->m_animator->PlayAnimation(ANIM_FADEOUT, [self, finishedCallBack] {
      if (!self) return;
      if (self->m_animator) self->m_animator->PlayAnimation(ANIM_IDLE);
      // Cleared before finishedCallBack, which therefore already sees doingFade() as false.
      self->m_doingFade = false;
      if (finishedCallBack) finishedCallBack();
      if (self) self->Close(true);
    });
  });
}

void PopUpFullScreenFade::DoUpFade(Callback afterFadeInCallback) {
  if (m_animator) m_animator->PlayAnimation(ANIM_FADEIN, std::move(afterFadeInCallback));
}

void PopUpFullScreenFade::DoDownFade(Callback afterFadeInCallback, bool close) {
  if (!m_animator) return;
  Engine::Ref<PopUpFullScreenFade> self(this);
  m_animator->PlayAnimation(ANIM_FADEOUT, [self, afterFadeInCallback = std::move(afterFadeInCallback), close] {
    // Called ahead of the test on self, so unlike in DoFade it does not depend on the pop-up still
    // existing.
    if (afterFadeInCallback) afterFadeInCallback();
    if (!self) return;
    if (close) self->Close(true);
    else Engine::Destroy(self->gameObject());
  });
}

void PopUpFullScreenFade::Reflect(Engine::TypeBuilder<PopUpFullScreenFade>& t) {
  t.Field("m_animator", &PopUpFullScreenFade::m_animator);
}

}  // namespace TQGameplay
