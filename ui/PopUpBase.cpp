/*
 * Runs a pop-up's life from InitialiseBase through Close to OnDestroy. InitialiseBase counts it
 * and subscribes to the back key; OnDestroy undoes both, even when the object goes without Close.
 * Close plays the outro if there is one and ends in FinishClose, which runs the callback and
 * destroys the object. The analytics record is held by key, -1 meaning none.
 */
#include "ui/PopUpBase.h"

#include "core/Tarquel.h"
#include "core/TypeName.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/AudioSoundList.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "ui/UIAnimator.h"

namespace TQCore::UI {

// Call it once per pop-up: OnDestroy takes only one off the count.
void PopUpBase::InitialiseBase(Callback closedCallback) {
  m_closedcallback = std::move(closedCallback);
  ++s_popupsActive;
  m_initialised = true;
  m_uiAnimator = Engine::Ref<UIAnimator>(GetComponent<UIAnimator>());
  UIEvents::PopUpShown.Send(s_popupsActive);
  CoreEvents::SystemBackPressed.Add(Engine::Delegate<void()>::Bind<&PopUpBase::HandleBackPressed>(this));
}

UIAnimator* PopUpBase::uiAnimator() const { return m_uiAnimator.get(); }

void PopUpBase::FinishClose() {
  if (m_closed) return;
  m_closed = true;
  // The callback may run code that closes or destroys things; it gets its own copy.
  Callback cb = std::move(m_closedcallback);
  m_closedcallback = nullptr;
  if (cb) cb();
  Engine::Destroy(gameObject());
}

void PopUpBase::Close(bool playAudio) {
  if (m_closed) return;
  if (playAudio)
    if (auto* audio = Ostrum::Audio())
      if (const auto* sounds = audio->AudioSoundList()) Tarquel::PlaySFX(sounds->ButtonNegative);
  UIAnimator* anim = m_uiAnimator.get();
  if (anim && anim->HasAnimationStateWithName(ANIM_OUTRO)) {
    // The object may be gone before the animation ends, so the lambda checks a Ref instead of
    // relying on `this`.
    Engine::Ref<PopUpBase> self(this);
    anim->PlayAnimation(ANIM_OUTRO, [self] {
      if (self) self->FinishClose();
    });
  } else {
    FinishClose();
  }
  // Without an outro the closed callback has already run by now, while GetSchema could still give
  // it the open record.
  if (m_analyticSchemaKey >= 0) {
    if (auto* a = Ostrum::Analytics()) a->CloseEventWithKey(m_analyticSchemaKey);
    m_analyticSchemaKey = -1;
  }
}

void PopUpBase::OnClosedPopUpPressed() {
  // A close type set earlier is kept. This has to precede Close, which lets go of the record.
  if (auto schema = GetSchema(); schema && schema->closeType().empty()) schema->SetCloseType("Close");
  Close(true);
}

void PopUpBase::HandleBackPressed() {
  // Each initialised pop-up hears the key; with two open, neither closes.
  if (s_popupsActive == 1 && AllowHardBackButtonPress()) Close(true);
}

std::string PopUpBase::PopUpTypeName() const {
  const Engine::TypeInfo* info = Engine::TypeRegistry::Get().FindByObject(this);
  return info ? info->name : std::string("PopUpBase");
}

void PopUpBase::CreateSchema() {
  auto* a = Ostrum::Analytics();
  if (!a) return;
  if (m_analyticSchemaKey >= 0) a->CloseEventWithKey(m_analyticSchemaKey);
  m_analyticSchemaKey = a->AddEventWithKey(std::make_shared<PopUpSchema>(PopUpTypeName()));
}

std::shared_ptr<PopUpSchema> PopUpBase::GetSchema() const {
  auto* a = Ostrum::Analytics();
  if (!a || m_analyticSchemaKey < 0 || !a->IsOpen(m_analyticSchemaKey)) return nullptr;
  return a->GetOrJoinEventWithKey<PopUpSchema>(m_analyticSchemaKey);
}

void PopUpBase::OnDestroy() {
  BaseBehaviour::OnDestroy();
  if (!m_initialised) return;
  m_initialised = false;
  // Sent before the count drops, so listeners still find this pop-up included in NumPopupsActive.
  CoreEvents::PopupClosed.Send(this);
  --s_popupsActive;
  UIEvents::PopUpShown.Send(s_popupsActive);
  CoreEvents::SystemBackPressed.Remove(Engine::Delegate<void()>::Bind<&PopUpBase::HandleBackPressed>(this));
}

}  // namespace TQCore::UI
