/*
 * Keeps each transform's local pose and derives the world pose by walking the parent chain.
 * Setters store local values and end in Changed(), which stamps the transform from one shared
 * clock. Readers compare the newest stamp on the chain with the one kept beside the cached matrix,
 * so a change need not be pushed down to children. Re-parenting uses the same setters, then tells
 * listeners and behaviours.
 */
#include "engine/object/transform.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world_internal.h"

namespace Engine {

namespace {
uint64_t g_transformClock = 1;
}  // namespace

void Transform::Changed() {
  m_localVersion = ++g_transformClock;
  OnTransformChanged();
}

// All stamps come from one clock, so the largest on the chain moves whenever a link is stamped: 5
// here and 9 on the parent give 9, and a new change here gives at least 10.
uint64_t Transform::version() const {
  uint64_t v = m_localVersion;
  for (const Transform* p = m_parent; p; p = p->m_parent) v = std::max(v, p->m_localVersion);
  return v;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  uint64_t v = version();
  if (v != m_cachedVersion) {
    Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    m_cachedWorld = m_parent ? m_parent->localToWorldMatrix() * local : local;
    m_cachedVersion = v;
  }
  return m_cachedWorld;
}

Vector3 Transform::position() const {
  return m_parent ? m_parent->localToWorldMatrix().MultiplyPoint3x4(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(m_parent ? m_parent->worldToLocalMatrix().MultiplyPoint3x4(p) : p);
}

Quaternion Transform::rotation() const {
  return m_parent ? (m_parent->rotation() * m_localRotation).normalized() : m_localRotation;
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(m_parent ? m_parent->rotation().Inverse() * q : q);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = m_localScale;
  for (const Transform* p = m_parent; p; p = p->m_parent) s = Vector3::Scale(s, p->m_localScale);
  return s;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->m_parent) t = t->m_parent;
  return t;
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->m_parent)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!m_parent) {
    auto roots = World::Get().RootObjects(gameObject()->sceneHandle());
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == gameObject()) return static_cast<int>(i);
    return 0;
  }
  auto& sib = m_parent->m_children;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts after this transform is taken out: in [A, B, C], moving A to 1 gives [B, A, C].
// A negative or too large index means last.
void Transform::SetSiblingIndex(int index) {
  if (!m_parent) return;  // root order is creation order
  auto& sib = m_parent->m_children;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
  sib.insert(sib.begin() + index, this);
  m_parent->Changed();
}

Transform* Transform::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  // Siblings may share a name, so a failed deeper search goes on to the next match.
  for (Transform* c : m_children) {
    if (c->gameObject()->name() != head) continue;
    if (slash == std::string::npos) return c;
    if (Transform* r = c->Find(path.substr(slash + 1))) return r;
  }
  return nullptr;
}

void Transform::DetachFromParent() {
  if (!m_parent) return;
  auto& sib = m_parent->m_children;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_parent) return;
  // IsChildOf counts the transform itself, so this also refuses a transform as its own parent. A
  // cycle would make the walks up m_parent endless.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("cannot parent '", gameObject()->name(), "' under its own descendant '", parent->gameObject()->name(), "'");
    return;
  }
  GameObject* go = gameObject();
  bool wasActive = go->activeInHierarchy();
  // The world pose has to be read before the parent changes, as it is derived from the chain.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  DetachFromParent();
  m_parent = parent;
  if (parent) {
    parent->m_children.push_back(this);
    if (go->sceneHandle() != parent->gameObject()->sceneHandle()) World::Get().MoveToScene(go, parent->gameObject()->sceneHandle());
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    // A zero parent scale cannot be divided out, so the world value is kept: 6 under 2 gives 3, 6
    // under 0 gives 6.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  } else {
    Changed();
  }
  parentChanged.Send(this);
  bool nowActive = go->activeInHierarchy();
  if (wasActive != nowActive) {
    if (nowActive) WorldInternal::OnBecameActive(go);
    else WorldInternal::OnBecameInactive(go);
  }
}

}  // namespace Engine
