#pragma once
// Position, rotation and scale in a hierarchy. World values are derived from the parent chain.

#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/object/component.h"

namespace Engine {

class Transform : public Component {
 public:
  Transform() = default;

  Transform* parent() const { return m_parent; }
  /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(m_children.size()); }
  Transform* GetChild(int index) const { return m_children.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return m_children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* other) const;
  /// Depth-first search for a descendant by name; "a/b" walks a path of direct children.
  Transform* Find(const std::string& path) const;

  Vector3 localPosition() const { return m_localPosition; }
  void SetLocalPosition(Vector3 p) { m_localPosition = p; Changed(); }
  Quaternion localRotation() const { return m_localRotation; }
  void SetLocalRotation(Quaternion q) { m_localRotation = q.normalized(); Changed(); }
  Vector3 localScale() const { return m_localScale; }
  void SetLocalScale(Vector3 s) { m_localScale = s; Changed(); }
  Vector3 localEulerAngles() const { return m_localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q) { SetPosition(p); SetRotation(q); }

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }
  void Translate(Vector3 d) { SetPosition(position() + d); }
  void Rotate(Vector3 eulerDegrees) { SetLocalRotation(m_localRotation * Quaternion::Euler(eulerDegrees)); }

  /// Raised after a transform got a new parent (services that pair objects with their parents listen).
  static inline Event<Transform*> parentChanged;

  /// Bumped on every change of this transform or an ancestor: cheap "has it moved" checks.
  uint64_t version() const;

 protected:
  virtual void OnTransformChanged() {}

 private:
  friend class GameObject;
  friend class World;
  void Changed();
  void DetachFromParent();

  Transform* m_parent = nullptr;
  std::vector<Transform*> m_children;
  Vector3 m_localPosition;
  Quaternion m_localRotation;
  Vector3 m_localScale{1, 1, 1};
  mutable Matrix4x4 m_cachedWorld;
  mutable uint64_t m_cachedVersion = ~0ull;
  uint64_t m_localVersion = 1;
};

}  // namespace Engine
