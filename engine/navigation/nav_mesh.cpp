/*
 * Turns triangles into a walkable polygon mesh with Recast, loads it into Detour and answers
 * position queries on it. BuildFromScene gathers world-space triangles from the markers and passes
 * them to Build, which runs the Recast stages in a fixed order and packs their output for Detour.
 * The finished mesh and its query sit in one process-wide state, which a build replaces only after
 * its last step that can fail. CalculateTriangulation and SamplePosition read that state and undo
 * the area offset that Build applied.
 */
#include "engine/navigation/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/object/world.h"
#include "engine/render/mesh_renderer.h"

namespace Engine {

namespace {

// Detour's own limit is six vertices per polygon; dtCreateNavMeshData refuses data with more.
constexpr int MAX_VERTS_PER_POLY = 6;
// Recast's area 0 means "not walkable": our area a is stored as a + 1.
constexpr unsigned char STORED_AREA_OFFSET = 1;

struct NavMeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// The query keeps a raw pointer to the mesh, so it is declared second and therefore destroyed
// first at exit.
struct NavState {
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
};
NavState& State() {
  static NavState s_state;
  return s_state;
}

/// Frees Recast's intermediate results however the build ends.
struct RecastBuild {
  // An allocation may come back null, which Build checks before use. The free functions accept
  // null, so a partial set is released as well.
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polys = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~RecastBuild() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

// Returns false so that a caller can log and leave in one statement. The message holds only while
// it is used before State() is changed.
bool Fail(const std::string& why) {
  Log::Error("navigation mesh: ", why, "; the previous mesh is kept");
  return false;
}

}  // namespace

Event<>& NavMesh::OnPreUpdate() {
  static Event<> s_event;
  return s_event;
}

// Inactive markers are skipped before their area is checked, but an active one with a bad area
// throws even when it has no mesh. Nothing has been replaced at that point.
bool NavMesh::BuildFromScene(const NavMeshBuildSettings& settings) {
  NavMeshTriangles geometry;
  for (NavMeshStatic* marker : World::Get().FindObjectsOfType<NavMeshStatic>()) {
    if (!marker->isActiveAndEnabled()) continue;
    if (marker->area < 0 || marker->area > MAX_AREA)
      throw std::invalid_argument("NavMeshStatic on " + marker->gameObject()->name() + ": area " +
                                  std::to_string(marker->area) + " is outside 0.." + std::to_string(MAX_AREA));
    auto* filter = marker->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) continue;
    const Matrix4x4& m = marker->transform()->localToWorldMatrix();
    // Taken before this mesh's vertices are added, because its indices count from zero: if earlier
    // meshes gave 24 vertices, index 5 here becomes 29.
    const auto base = static_cast<int32_t>(geometry.vertices.size());
    for (const Vector3& v : filter->mesh->vertices()) geometry.vertices.push_back(m.MultiplyPoint3x4(v));
    for (int sub = 0; sub < filter->mesh->subMeshCount(); ++sub) {
      if (filter->mesh->GetSubMesh(sub).topology != MeshTopology::Triangles) continue;
      const std::vector<uint32_t> indices = filter->mesh->GetIndices(sub);
      // An incomplete last triangle is dropped: of 7 indices, 0..2 and 3..5 are used and 6 is
      // left. Writing i + 2 also keeps an empty list from wrapping the unsigned size.
      for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) geometry.indices.push_back(base + static_cast<int32_t>(indices[i + k]));
        geometry.areas.push_back(marker->area);
      }
    }
  }
  if (geometry.areas.empty()) return Fail("the scene has no static geometry (no NavMeshStatic with a mesh)");
  return Build(geometry, settings);
}

bool NavMesh::Build(const NavMeshTriangles& g, const NavMeshBuildSettings& s) {
  if (g.indices.size() != g.areas.size() * 3 || g.areas.empty())
    return Fail("the geometry needs three indices per triangle area and at least one triangle");
  const int nv = static_cast<int>(g.vertices.size());
  const int nt = static_cast<int>(g.areas.size());
  // Recast indexes the raw vertex array without checking, so a bad index has to be caught here.
  for (int32_t i : g.indices)
    if (i < 0 || i >= nv) return Fail("a triangle uses vertex " + std::to_string(i) + " of " + std::to_string(nv));
  std::vector<float> verts;
  verts.reserve(static_cast<size_t>(nv) * 3);
  for (const Vector3& v : g.vertices) {
    verts.push_back(v.x);
    verts.push_back(v.y);
    verts.push_back(v.z);
  }
  float bmin[3], bmax[3];
  rcCalcBounds(verts.data(), nv, bmin, bmax);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Recast wants these in whole cells. Height and radius round up and climb rounds down, so the
  // agent is never taken as smaller or more able than asked: with cells of 0.1 by 0.05, height
  // 1.03 becomes 21, climb 0.23 becomes 4 and radius 0.25 becomes 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // The limit is 12 world units expressed in cells: a cell size of 0.25 gives 48.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region limits are counted in cells, so their real size follows cellSize: 64 cells of 0.1 cover
  // 0.64 square units.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = MAX_VERTS_PER_POLY;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  RecastBuild b;
  if (!b.solid || !b.compact || !b.contours || !b.polys || !b.detail) return Fail("out of memory");
  if (!rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail("cannot make a heightfield of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height));
  // Walkable triangles keep their source's area; steep ones are left out.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  // Writes only the entries of triangles within the slope limit, which is why the array starts out
  // as RC_NULL_AREA.
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, g.indices.data(), nt, areas.data());
  for (int t = 0; t < nt; ++t)
    if (areas[static_cast<size_t>(t)] != RC_NULL_AREA) {
      const int32_t area = g.areas[static_cast<size_t>(t)];
      if (area < 0 || area > MAX_AREA) return Fail("triangle " + std::to_string(t) + " has area " + std::to_string(area));
      // The largest area, 62, is stored as 63, the highest value that fits Detour's six area bits.
      areas[static_cast<size_t>(t)] = static_cast<unsigned char>(area + STORED_AREA_OFFSET);
    }
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, g.indices.data(), areas.data(), nt, *b.solid, cfg.walkableClimb))
    return Fail("rasterising the triangles failed");
  // The filters must run before the compact heightfield is built, since that takes over only spans
  // still marked walkable. The first lets low steps such as kerbs count as walkable; the other two
  // then remove ledges and places without enough headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
  // Each stage reads what an earlier one produced, and the chain stops at the first failure.
  // Erosion keeps the agent's centre a radius away from walls and edges, and the regions need the
  // distance field.
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) || !rcBuildDistanceField(&ctx, *b.compact) ||
      !rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
      !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours) ||
      !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.polys) ||
      !rcBuildPolyMeshDetail(&ctx, *b.polys, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail))
    return Fail("Recast could not build the polygons");
  // The stages can all succeed with nothing left, for example when every triangle is too steep.
  if (b.polys->npolys == 0) return Fail("no walkable polygon was found");
  // Detour's default filter accepts only polygons that have a flag set. Recast leaves the flags at
  // zero, so without this SamplePosition would find nothing.
  for (int i = 0; i < b.polys->npolys; ++i) b.polys->flags[i] = 1;

  dtNavMeshCreateParams params{};
  params.verts = b.polys->verts;
  params.vertCount = b.polys->nverts;
  params.polys = b.polys->polys;
  params.polyAreas = b.polys->areas;
  params.polyFlags = b.polys->flags;
  params.polyCount = b.polys->npolys;
  params.nvp = b.polys->nvp;
  params.detailMeshes = b.detail->meshes;
  params.detailVerts = b.detail->verts;
  params.detailVertsCount = b.detail->nverts;
  params.detailTris = b.detail->tris;
  params.detailTriCount = b.detail->ntris;
  // Detour takes the agent's sizes in world units, not in the cell counts used above.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, b.polys->bmin);
  rcVcopy(params.bmax, b.polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("Detour could not take the polygons");
  // Both stay in locals until everything has worked, so an early return frees them and leaves
  // State() alone. The data block belongs to this function until the mesh accepts it.
  std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh(dtAllocNavMesh());
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!mesh || !query) {
    dtFree(data);
    return Fail("out of memory");
  }
  if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return Fail("Detour could not load the mesh");
  }
  // The mesh now owns the data through DT_TILE_FREE_DATA, so this failure path must not free it
  // again.
  if (dtStatusFailed(query->init(mesh.get(), 2048))) return Fail("Detour could not make a query");
  // Sent once nothing can fail any more, while listeners can still read the old mesh.
  OnPreUpdate().Send();
  State().mesh = std::move(mesh);
  // Moving the owners does not move the objects, so the query's pointer to the new mesh stays
  // valid.
  State().query = std::move(query);
  return true;
}

bool NavMesh::HasMesh() { return State().mesh != nullptr; }

// The query goes first because it points into the mesh. OnPreUpdate is not sent here.
void NavMesh::Clear() {
  State().query.reset();
  State().mesh.reset();
}

// Uses the polygons' own vertices, not the finer detail mesh, so heights between corners are
// approximate.
NavMeshTriangles NavMesh::CalculateTriangulation() {
  NavMeshTriangles out;
  const dtNavMesh* mesh = State().mesh.get();
  if (!mesh) return out;
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    if (!tile || !tile->header) continue;
    const auto base = static_cast<int32_t>(out.vertices.size());
    for (int v = 0; v < tile->header->vertCount; ++v) {
      const float* p = &tile->verts[v * 3];
      out.vertices.push_back({p[0], p[1], p[2]});
    }
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Off-mesh connections are links rather than surfaces and have no triangles to give.
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const int32_t area = static_cast<int32_t>(poly.getArea()) - STORED_AREA_OFFSET;
      // A convex polygon as a fan of triangles.
      for (int k = 2; k < poly.vertCount; ++k) {
        // Five vertices give (0,1,2), (0,2,3) and (0,3,4), all with the polygon's area.
        out.indices.push_back(base + poly.verts[0]);
        out.indices.push_back(base + poly.verts[k - 1]);
        out.indices.push_back(base + poly.verts[k]);
        out.areas.push_back(area);
      }
    }
  }
  return out;
}

std::optional<NavMesh::Hit> NavMesh::SamplePosition(Vector3 point, float maxDistance) {
  NavState& s = State();
  // Written as a negated comparison so that NaN is refused along with zero and negative distances.
  if (!s.query || !(maxDistance > 0.0f)) return std::nullopt;
  const float centre[3] = {point.x, point.y, point.z};
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3];
  // Detour reports success with a zero reference when no polygon lies in the box, so both are
  // tested.
  if (dtStatusFailed(s.query->findNearestPoly(centre, extents, &filter, &ref, nearest)) || ref == 0) return std::nullopt;
  const Vector3 at{nearest[0], nearest[1], nearest[2]};
  // The search box is a cube whose corners lie beyond maxDistance: with 1.0, a point offset by 0.8
  // on each axis is inside the box but about 1.39 away.
  if ((at - point).magnitude() > maxDistance) return std::nullopt;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // The unchecked lookup is enough, since the reference has just come from a query on this same
  // mesh.
  s.mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
  return Hit{at, static_cast<int32_t>(poly->getArea()) - STORED_AREA_OFFSET};
}

void NavMeshStatic::Reflect(Engine::TypeBuilder<NavMeshStatic>& t) {
  t.Field("area", &NavMeshStatic::area);
}

}  // namespace Engine
