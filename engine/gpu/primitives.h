#pragma once
// Built-in meshes, wound so that their outsides are front faces.

#include <memory>

#include "engine/gpu/mesh.h"

namespace Engine::Primitives {

/// Unit cube centred on the origin, 24 vertices with face normals.
std::shared_ptr<Mesh> CreateCube();
/// Sphere of diameter 1 centred on the origin.
std::shared_ptr<Mesh> CreateSphere(int longitudeSegments = 24, int latitudeSegments = 16);
/// Unit square in the xy plane, facing -z (towards a camera that looks along +z).
std::shared_ptr<Mesh> CreateQuad();

}  // namespace Engine::Primitives
