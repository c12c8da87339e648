/*
 * Holds one-off mesh draws until the scene's draw list asks for them. DrawMesh checks its
 * arguments and appends to a single static queue; Collect passes the queued draws on with their
 * offset, bias and camera. No call is needed at a frame's start: the first DrawMesh, ThisFrame or
 * Collect that sees a new frame number empties the queue.
 */
#include "engine/render/immediate_draw.h"

#include <stdexcept>

#include "engine/base/time.h"
#include "engine/render/camera.h"

namespace Engine {

namespace {

struct FrameQueue {
  int64_t frame = -1;
  std::vector<ImmediateDraw::Queued> draws;
  // Colour copies are reused from frame to frame, so a steady stream of tinted draws does
  // not allocate a material each.
  std::vector<std::shared_ptr<Material>> tinted;
  size_t tintedUsed = 0;
};
FrameQueue& Queue() {
  static FrameQueue s_queue;
  return s_queue;
}

/// The queue, emptied first when a new frame has begun.
FrameQueue& Current() {
  FrameQueue& q = Queue();
  if (q.frame != Time::frameCount()) {
    q.frame = Time::frameCount();
    // The copies in tinted stay for reuse while their count restarts, so the draws that point at
    // them have to go at the same moment.
    q.draws.clear();
    q.tintedUsed = 0;
  }
  return q;
}

}  // namespace

void ImmediateDraw::DrawMesh(std::shared_ptr<const Mesh> mesh, const Matrix4x4& matrix,
                             std::shared_ptr<const Material> material, const DrawMeshSettings& settings) {
  if (!mesh) throw std::invalid_argument("DrawMesh: no mesh");
  if (!material) throw std::invalid_argument("DrawMesh: no material");
  if (settings.submesh < 0 || settings.submesh >= mesh->subMeshCount())
    throw std::out_of_range("DrawMesh: mesh " + mesh->name() + " has no sub-mesh " + std::to_string(settings.submesh));
  FrameQueue& q = Current();
  if (settings.color) {
    // The pool grows only when this frame has used every copy; otherwise an older copy is
    // overwritten. Either way the caller's material keeps its own colour.
    if (q.tintedUsed == q.tinted.size()) q.tinted.push_back(std::make_shared<Material>(*material));
    else *q.tinted[q.tintedUsed] = *material;
    std::shared_ptr<Material> own = q.tinted[q.tintedUsed++];
    own->SetColor("_Color", *settings.color);
    material = own;
  }
  q.draws.push_back({std::move(mesh), matrix, std::move(material), settings});
}

const std::vector<ImmediateDraw::Queued>& ImmediateDraw::ThisFrame() { return Current().draws; }

void ImmediateDraw::Collect(DrawList& out) {
  for (const Queued& d : Current().draws) {
    out.AddMesh(*d.mesh, d.settings.submesh, d.matrix, *d.material, d.settings.layer);
    DrawList::Entry& e = out.LastEntry();
    e.queueOffset = d.settings.queueOffset;
    e.depthBias = d.settings.depthBias;
    // The camera is read here and not when the draw is queued, so it must still exist when Collect
    // runs.
    e.cameraId = d.settings.camera ? d.settings.camera->GetInstanceID() : 0;
  }
}

void ImmediateDraw::Clear() {
  FrameQueue& q = Queue();
  q.draws.clear();
  q.tinted.clear();
  q.tintedUsed = 0;
}

}  // namespace Engine
