#include "camera/CameraUtils.h"

#include <cmath>

#include "engine/input/input.h"

namespace TQGameplay {

namespace {
constexpr float DEG_TO_RAD = 0.017453292f;
}

bool CameraUtils::PlayingOnLargeDevice() { return PlayingOnLargeDevice(Engine::Screen::width(), Engine::Screen::height()); }

bool CameraUtils::PlayingOnLargeDevice(int screenWidth, int screenHeight) {
  if (screenWidth <= 0) return false;
  // Compared as floats: 1920 / 1080 is about 1.78 and fails, 2340 / 1080 is about 2.17 and passes.
  return static_cast<float>(screenHeight) / static_cast<float>(screenWidth) > STANDARD_ASPECT;
}

bool CameraUtils::PositionCamera(Engine::Camera* camera, const std::vector<Engine::GameObject*>& gameObjects,
                                 Engine::Vector3 origin, float paddingValue) {
  // The origin is part of the box even when no object is near it; an empty list leaves a point
  // framed by the padding alone.
  Engine::Bounds box(origin, Engine::Vector3::zero());
  for (Engine::GameObject* go : gameObjects)
    if (go) box.Encapsulate(go->transform()->position());
  return MoveToPositionToRenderBounds(camera, paddingValue, box);
}

bool CameraUtils::PositionCamera(Engine::Camera* camera, const std::vector<Engine::Bounds>& bounds, Engine::Vector3 origin,
                                 float paddingValue) {
  Engine::Bounds box(origin, Engine::Vector3::zero());
  for (const Engine::Bounds& b : bounds) box.Encapsulate(b);
  return MoveToPositionToRenderBounds(camera, paddingValue, box);
}

std::optional<float> CameraUtils::FramingDistance(float fieldOfView, float aspect, float paddingValue, Engine::Vector3 size) {
  if (!(fieldOfView > 0.0f && fieldOfView < 180.0f) || !(aspect > 0.0f) || !std::isfinite(aspect)) return std::nullopt;
  float tanHalfV = std::tan(fieldOfView * 0.5f * DEG_TO_RAD);
  // The horizontal half-angle is taken as the vertical one times the aspect ratio, not the exact
  // atan(tan(vertical half) x aspect): the scenes are framed with that approximation. From 90
  // degrees on it would put the camera at or inside the box, so there the exact angle is used.
  float halfH = fieldOfView * aspect * 0.5f;
  float tanHalfH = halfH < 90.0f ? std::tan(halfH * DEG_TO_RAD) : tanHalfV * aspect;
  float dV = (2.0f * paddingValue + size.y) * 0.5f / tanHalfV;
  float dH = (2.0f * paddingValue + size.x) * 0.5f / tanHalfH;
  float d = dH > dV ? dH : dV;
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

bool CameraUtils::MoveToPositionToRenderBounds(Engine::Camera* camera, float paddingValue, const Engine::Bounds& bound) {
  if (!camera) return false;
  std::optional<float> d = FramingDistance(camera->fieldOfView, camera->aspect(), paddingValue, bound.size());
  if (!d) return false;
  Engine::Transform* t = camera->transform();
  t->SetPosition(bound.center - t->forward() * *d);
  return true;
}

}  // namespace TQGameplay
