#pragma once
// Cameras: a perspective view along the object's +z. Screen positions are pixels with the
// origin at the bottom left (as the pointer); viewport positions are 0..1; the z of a screen
// or viewport point is the distance along the view axis.

#include <vector>

#include "engine/base/math.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/texture.h"
#include "engine/object/behaviour.h"
#include "engine/object/layers.h"
#include "engine/object/type_registry_fwd.h"

namespace Engine {

class DrawList;

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  LayerMask cullingMask{-1};
  /// 0..1 of the target: where this camera draws.
  Rect rect{0, 0, 1, 1};

  /// The enabled camera tagged "MainCamera" (the one of lowest depth when several).
  static Camera* main();
  static std::vector<Camera*> allCameras();

  /// Size in pixels of what it draws into: its target, or the screen.
  int pixelWidth() const;
  /// A target texture sets the size; otherwise the screen's (or the picture's) size.
  int pixelHeight() const;
  void SetTargetSize(int width, int height) { m_targetWidth = width; m_targetHeight = height; }
  bool hasTargetSize() const { return m_targetWidth > 0; }
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  /// Where it draws; null: the screen (or the picture being taken).
  std::shared_ptr<RenderTexture> targetTexture;
  /// Draws every object with `shader` (the tag is kept for the shader's own use).
  void SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag) {
    m_replacement = std::move(shader);
    m_replacementTag = std::move(tag);
  }
  void ResetReplacementShader() { m_replacement.reset(); }
  Shader* replacementShader() const { return m_replacement.get(); }
  /// Renders now into targetTexture (or the current target), whether or not it is enabled.
  void Render();
  /// The same with a draw list its caller has gathered already.
  void Render(const DrawList& list);

  static void Reflect(TypeBuilder<Camera>& t);

 private:
  std::shared_ptr<Shader> m_replacement;
  std::string m_replacementTag;
  int m_targetWidth = 0, m_targetHeight = 0;
};

}  // namespace Engine
