/*
 * Bridges an animation state machine to scene objects and registers the JSON reader for controller
 * assets. At wake-up the controller's bindings are resolved to transforms, in an array parallel to
 * the bindings. An evaluation then advances the machine, writes its blended values through that
 * array, and finally delivers the crossed events to the object's own components. Calls that need
 * the machine do nothing or return defaults while it does not exist; only the speed is remembered
 * until then.
 */
#include "engine/anim_components/animator.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/color_target.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/scene/resources.h"
#include "engine/base/asset_root.h"

namespace Engine {

// Only tests for the machine and never creates it, so it stays false before Awake and for an
// animator that woke without a controller.
bool Animator::Ensure() const { return m_machine != nullptr; }

void Animator::Awake() {
  if (!runtimeAnimatorController || !runtimeAnimatorController->controller) return;
  m_machine = std::make_unique<AnimatorMachine>(runtimeAnimatorController->controller);
  m_machine->SetSpeed(m_pendingSpeed);
  for (const AnimBinding& b : m_machine->Bindings()) {
    Transform* t = b.path.empty() ? transform() : transform()->Find(b.path);
    if (!t) Log::Warning("animator on '", name(), "': no object at path '", b.path, "'");
    // A missing path still gets a null entry, because Apply uses the binding index directly as the
    // index into m_targets.
    m_targets.push_back({Ref<Transform>(t)});
  }
}

void Animator::Update() { Evaluate(Time::deltaTime()); }

// Values are applied before events go out, so a receiver sees the pose of the frame its event
// fired in.
void Animator::Evaluate(float deltaTime) {
  if (!m_machine) return;
  m_machine->Update(deltaTime);
  Apply();
  if (m_machine->Events().empty()) return;
  // Copied because a receiver may call Evaluate again, which refills the machine's own event list
  // during this loop.
  auto events = m_machine->Events();
  // Snapshot of the component list: a receiver can add or remove components without disturbing the
  // iteration, and one added now gets none of this batch.
  std::vector<Ref<Component>> comps;
  for (const auto& c : gameObject()->components()) comps.emplace_back(c.get());
  for (const auto& fired : events)
    for (auto& c : comps)
      if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) r->OnAnimationEvent(fired.event);
}

void Animator::Apply() {
  const auto& bindings = m_machine->Bindings();
  for (const AnimWrite& w : m_machine->Writes()) {
    if (w.binding < 0 || static_cast<size_t>(w.binding) >= m_targets.size()) continue;
    Transform* t = m_targets[static_cast<size_t>(w.binding)].transform.get();
    if (!t) continue;
    AnimProperty p = bindings[static_cast<size_t>(w.binding)].property;
    switch (p) {
      case AnimProperty::LocalPositionX: case AnimProperty::LocalPositionY: case AnimProperty::LocalPositionZ: {
        Vector3 v = t->localPosition();
        // The enumerators of a group are consecutive, so the difference is the axis:
        // LocalPositionY minus LocalPositionX is 1, which is y. The other axes keep the values
        // just read.
        v[static_cast<int>(p) - static_cast<int>(AnimProperty::LocalPositionX)] = w.value;
        t->SetLocalPosition(v);
        break;
      }
      case AnimProperty::LocalEulerX: case AnimProperty::LocalEulerY: case AnimProperty::LocalEulerZ: {
        Vector3 e = t->localEulerAngles();
        e[static_cast<int>(p) - static_cast<int>(AnimProperty::LocalEulerX)] = w.value;
        t->SetLocalEulerAngles(e);
        break;
      }
      case AnimProperty::LocalScaleX: case AnimProperty::LocalScaleY: case AnimProperty::LocalScaleZ: {
        Vector3 s = t->localScale();
        s[static_cast<int>(p) - static_cast<int>(AnimProperty::LocalScaleX)] = w.value;
        t->SetLocalScale(s);
        break;
      }
      case AnimProperty::ColorR: case AnimProperty::ColorG: case AnimProperty::ColorB: case AnimProperty::ColorA: {
        // Every colour target on the object receives the channel, not just the first.
        for (const auto& c : t->gameObject()->components()) {
          auto* target = dynamic_cast<ColorTarget*>(c.get());
          if (!target) continue;
          Color col = target->GetColor();
          // The order must match ColorR to ColorA in the enum; ColorB gives index 2, which is
          // &col.b.
          float* ch[] = {&col.r, &col.g, &col.b, &col.a};
          *ch[static_cast<int>(p) - static_cast<int>(AnimProperty::ColorR)] = w.value;
          target->SetColor(col);
        }
        break;
      }
      // Blended values can be fractional: in a cross-fade from 1 to 0 the object turns off once
      // the blend drops below 0.5.
      case AnimProperty::Active:
        // The animator's own object stays on, or it could never switch itself back.
        if (t != transform()) t->gameObject()->SetActive(w.value >= 0.5f);
        break;
    }
  }
}

// The machine's success flag is dropped, so an unknown state shows up only as its logged warning.
void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
  if (Ensure()) m_machine->Play(stateHash, layer, normalizedTime);
}
void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
  if (Ensure()) m_machine->CrossFade(StringToHash(state), normalizedDuration, layer, normalizedOffset);
}
bool Animator::HasState(int layer, int32_t stateHash) const { return Ensure() && m_machine->HasState(layer, stateHash); }
// Without a machine the result has stateIndex -1 and hasClip false, whatever the layer.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  return Ensure() ? m_machine->GetCurrentStateInfo(layer) : AnimatorStateInfo{};
}
bool Animator::IsInTransition(int layer) const { return Ensure() && m_machine->IsInTransition(layer); }
void Animator::SetBool(std::string_view n, bool v) { if (Ensure()) m_machine->SetBool(n, v); }
void Animator::SetInteger(std::string_view n, int32_t v) { if (Ensure()) m_machine->SetInteger(n, v); }
void Animator::SetFloat(std::string_view n, float v) { if (Ensure()) m_machine->SetFloat(n, v); }
void Animator::SetTrigger(std::string_view n) { if (Ensure()) m_machine->SetTrigger(n); }
float Animator::speed() const { return Ensure() ? m_machine->Speed() : m_pendingSpeed; }
void Animator::SetSpeed(float s) {
  // Stored even when a machine exists; Awake hands this value to the machine it creates.
  m_pendingSpeed = s;
  if (Ensure()) m_machine->SetSpeed(s);
}
int Animator::layerCount() const { return Ensure() ? m_machine->LayerCount() : 0; }

void Animator::Reflect(TypeBuilder<Animator>& t) { t.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController); }

void RegisterAnimTypes(TypeRegistry& r) {
  r.Component<Animator>("Animator");
  Resources::RegisterJsonType("AnimatorController", [](const Json& doc, const std::string& file) -> std::shared_ptr<Asset> {
    Json body = doc;
    body.erase("type");
    auto asset = std::make_shared<AnimatorControllerAsset>();
    try {
      asset->controller = AnimatorController::FromJson(body, [](const std::string& clipPath) -> std::shared_ptr<const AnimationClip> {
        // Clips not held by the controller are loaded by resource path.
        std::filesystem::path f = AssetRoot() / "Resources" / (clipPath + ".json");
        // A state naming "mill_spawn" that the controller does not hold reads
        // Resources/mill_spawn.json under the asset root. Each call parses the file into a new
        // clip.
        Json j = Resources::ReadJsonFile(f);
        j.erase("type");
        return std::make_shared<AnimationClip>(AnimationClip::FromJson(j));
      });
    } catch (const AnimAssetError& e) {
      // Prefixes the controller's file to the field path in the message. Other exception types
      // pass through unchanged.
      throw AssetError(file + ": " + e.what());
    }
    return asset;
  });
}

}  // namespace Engine
