// The bubble stream: one thread per particle record, groups of 64 along x.
//
// Life: a waiting bubble (state 0) starts once spawnClock * _SpawnRate * 50 reaches its
// spawnDelay, at a seed point of the emitter with fresh random numbers, less than a step's
// travel along its velocity (a random share of the step); it grows to its size over its scale
// time (shortened for a fast stream, see GrowthTime); a live bubble
// (state 1) falls under _Gravity and dies at an age between half and all of
// _MaxParticleDuration (set by randomValue3), so that lives fall out of step and the
// stream pours evenly.
// Colliders: slots below _ColliderCount of type sphere or rounded box push bubbles out and
// reflect them, in slot order. A reflection keeps _TangentVelocityComponent of the
// tangential velocity, loses _ReflectionSpeedDecrease of the normal speed but leaves with at
// least _ReflectionMinimumSpeed / 100, gets a random spread of _ReflectSpread times that
// speed, and is limited to _MaxBubbleSpeed or SPLASH_SPEED_LIMIT, whichever is lower, so that
// a strong stream splashes no further than a gentle one. _TestValue scales the bubbles' collision radius.
// A live bubble that ends the step outside _LiveBoundsMin.._LiveBoundsMax dies there.
// A sphere is tested as a rounded box with no extent. Each reflection adds one to the slot's
// counter, for at most four collisions of one bubble in one step. _ColliderBounds holds per
// slot a reach sphere (centre, squared radius): a slot is tested only when the bubble, as it
// entered the loop, lies inside. The CPU bins the reach spheres into a grid (_GridOrigin,
// _GridInverseCell, _GridDims with w = 1 when in use, _GridCells, _GridEntries), and a bubble
// walks the slots of its cell only, in slot order.
//
// Records are read and written four words at a time: on CPU rasterizers every storage
// access is a loop over the lanes, so fewer, wider accesses are what keep a step cheap. They
// travel as uints so that the int state keeps its bits. With TEXEL_READS the CPU also binds
// the particle and seed buffers as buffer textures (_PropertiesTexels, _SeedPointsTexels,
// _SeedPointsVolumeTexels), and reads go through the texture units, which gather a vector
// of lanes at once.
//
// Everything a thread computes depends only on its own record and the parameters, so the
// results do not depend on how threads are scheduled (the native twin relies on that).
#pragma entry CSMain
#ifdef TEXEL_READS
#extension GL_OES_texture_buffer : require
#endif
precision highp float;
precision highp int;

#define MAX_COLLIDERS 1000
#define COLLIDER_TYPE_SPHERE 0
#define COLLIDER_TYPE_BOX 1
#define STATE_WAITING 0
#define STATE_ALIVE 1
#define SPAWN_RATE_PER_SECOND 50.0
// "_ReflectionMinimumSpeed" is in hundredths of a unit per second.
#define MINIMUM_SPEED_UNIT 0.01
// As SPLASH_SPEED_LIMIT in game/stream/bubble_kernel.h.
#define SPLASH_SPEED_LIMIT 1.5
// As GROWTH_REFERENCE_SPEED there.
#define GROWTH_REFERENCE_SPEED 3.0

#ifdef KERNEL_CSMain
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

// MeshProperties, 112 bytes = 7 vec4 per record:
//   0..3  mat (columns; 3 is the position)
//   4     scaleTime, spawnDelay, spawnClock, timer
//   5     state (int), randomValue, randomValue2, randomValue3
//   6     velocity
#define RECORD 7u
layout(std430, binding = 0) buffer PropertiesBuffer { uvec4 _Properties[]; };
layout(std430, binding = 1) readonly buffer SeedPointsBuffer { vec4 _SeedPoints[]; };
layout(std430, binding = 2) readonly buffer SeedPointsVolumeBuffer { vec4 _SeedPointsVolume[]; };
layout(std430, binding = 3) buffer SeedIndexBuffer { int _SeedIndexCount[]; };
layout(std430, binding = 4) buffer CollisionCountsBuffer { uint _ColliderCollisionCounts[]; };

#ifdef TEXEL_READS
uniform highp usamplerBuffer _PropertiesTexels;
uniform highp samplerBuffer _SeedPointsTexels;
uniform highp samplerBuffer _SeedPointsVolumeTexels;
#define RECORD_AT(k) texelFetch(_PropertiesTexels, int(k))
#define SEED_AT(k) texelFetch(_SeedPointsTexels, k)
#define VOLUME_SEED_AT(k) texelFetch(_SeedPointsVolumeTexels, k)
#else
#define RECORD_AT(k) _Properties[k]
#define SEED_AT(k) _SeedPoints[k]
#define VOLUME_SEED_AT(k) _SeedPointsVolume[k]
#endif

#ifdef COLLIDERS_IN_STORAGE
layout(std430, binding = 5) readonly buffer ColliderTransformBuffer { mat4 _ColliderTransform[MAX_COLLIDERS]; };
layout(std430, binding = 6) readonly buffer ColliderParamsBuffer { vec4 _ColliderParams[MAX_COLLIDERS]; };
layout(std430, binding = 7) readonly buffer ColliderTypesBuffer { ivec4 _ColliderTypes[MAX_COLLIDERS]; };
layout(std430, binding = 8) readonly buffer ColliderBoundsBuffer { vec4 _ColliderBounds[MAX_COLLIDERS]; };
layout(std430, binding = 9) readonly buffer GridCellsBuffer { uvec4 _GridCells[1024]; };
layout(std430, binding = 10) readonly buffer GridEntriesBuffer { uvec4 _GridEntries[1024]; };
#else
layout(std140) uniform ColliderTransformBlock { mat4 _ColliderTransform[MAX_COLLIDERS]; };
layout(std140) uniform ColliderParamsBlock { vec4 _ColliderParams[MAX_COLLIDERS]; };
// Four ints per slot; the type is the first.
layout(std140) uniform ColliderTypesBlock { ivec4 _ColliderTypes[MAX_COLLIDERS]; };
layout(std140) uniform ColliderBoundsBlock { vec4 _ColliderBounds[MAX_COLLIDERS]; };
// Four cells and eight entries per element: 16 KB each, within every device's block size.
layout(std140) uniform GridCellsBlock { uvec4 _GridCells[1024]; };
layout(std140) uniform GridEntriesBlock { uvec4 _GridEntries[1024]; };
#endif

uniform float _TimeStep;
uniform float _SpawnRate;
uniform float _MaxBubbleSpeed;
uniform float _MinBubbleSize;
uniform float _MaxBubbleSize;
uniform float _WaterSurfaceRadius;
uniform float _MaxParticleDuration;
uniform float _Gravity;
uniform float _ReflectSpread;
uniform float _TangentVelocityComponent;
uniform float _ReflectionSpeedDecrease;
uniform float _ReflectionMinimumSpeed;
uniform float _TestValue;
uniform int _SeedPointIndex;
uniform int _NumSeedPoints;
uniform int _SeedPointsToUse;
uniform int _ColliderCount;
uniform vec4 _GridOrigin;
uniform vec4 _GridInverseCell;
uniform ivec4 _GridDims;
uniform vec4 _InitialVelocity;
uniform vec4 _EmissionPos;
uniform mat4 _EmissionRot;
uniform vec4 _LiveBoundsMin;
uniform vec4 _LiveBoundsMax;

uint Hash(uint v) {
  uint s = v * 747796405u + 2891336453u;
  uint w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
  return (w >> 22u) ^ w;
}

float Unit(uint h) { return float(h >> 8u) * (1.0 / 16777216.0); }

float Rehash(float value, uint salt) { return Unit(Hash(floatBitsToUint(value) ^ salt)); }

float SignOf(float v) { return v < 0.0 ? -1.0 : 1.0; }

// A bubble grows to its size over its scale time, but over no more than the distance a stream
// of GROWTH_REFERENCE_SPEED covers in it: a fast stream is full-bodied from the spout.
float GrowthTime(float scaleTime) {
  return max(scaleTime * min(1.0, GROWTH_REFERENCE_SPEED / max(_MaxBubbleSpeed, 1e-3)), 1e-3);
}

void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i >= uint(_Properties.length()) / RECORD) return;
  uint base = i * RECORD;
  vec3 pos = uintBitsToFloat(RECORD_AT(base + 3u).xyz);
  vec4 times = uintBitsToFloat(RECORD_AT(base + 4u));  // scaleTime, spawnDelay, spawnClock, timer
  uvec4 stateAndRandom = RECORD_AT(base + 5u);
  int state = int(stateAndRandom.x);
  vec4 random = vec4(0.0, uintBitsToFloat(stateAndRandom.yzw));  // randomValue in y, 2 in z, 3 in w
  vec3 vel = uintBitsToFloat(RECORD_AT(base + 6u).xyz);
  float dt = _TimeStep;

  if (state == STATE_ALIVE) {
    times.w += dt;
    if (times.w >= _MaxParticleDuration * (0.5 + 0.5 * random.w)) {
      state = STATE_WAITING;
      times.z = 0.0;
    }
  } else {
    times.z += dt;
    if (_NumSeedPoints > 0 && times.z * _SpawnRate * SPAWN_RATE_PER_SECOND >= times.y) {
      uint salt = Hash(i);
      random.y = Rehash(random.y, salt);
      random.z = Rehash(random.z, salt + 1u);
      random.w = Rehash(random.w, salt + 2u);
      times.y = Rehash(times.y, salt + 3u);
      uint n = uint(_NumSeedPoints);
      int seed = int((uint(_SeedPointIndex) + Hash(floatBitsToUint(random.z)) % n) % n);
      vec3 local = _SeedPointsToUse == 1
                       ? VOLUME_SEED_AT(seed).xyz * vec3(_WaterSurfaceRadius, 1.0, _WaterSurfaceRadius)
                       : SEED_AT(seed).xyz;
      pos = _EmissionPos.xyz + (_EmissionRot * vec4(local, 0.0)).xyz;
      vel = _InitialVelocity.xyz * (0.9 + 0.2 * random.w);
      // As if it left the emitter at a random moment of the step (the fresh spawn delay): the
      // motion below then carries it less than one step's travel from the emitter, so a fast
      // stream is a continuous column from the spout, not sheets one step apart.
      pos -= vel * (dt * times.y);
      state = STATE_ALIVE;
      times.w = 0.0;
      times.z = 0.0;
      atomicAdd(_SeedIndexCount[0], 1);
    }
  }

  float size = mix(_MinBubbleSize, _MaxBubbleSize, random.y);
  ivec4 counted = ivec4(-1);
  if (state == STATE_ALIVE) {
    vel.y -= _Gravity * dt;
    pos += vel * dt;
    float radius = 0.5 * size * _TestValue;
    float minimumBounce = _ReflectionMinimumSpeed * MINIMUM_SPEED_UNIT;
    // One random direction per bubble and step spreads its reflections.
    uint h = Hash(floatBitsToUint(times.w) ^ Hash(i));
    vec3 spread = vec3(Unit(h), Unit(Hash(h + 1u)), Unit(Hash(h + 2u))) * 2.0 - 1.0;
    int hits = 0;
    vec3 start = pos;
    bool viaGrid = _GridDims.w != 0;
    int first = 0;
    int count = _ColliderCount;
    if (viaGrid) {
      vec3 f = (start - _GridOrigin.xyz) * _GridInverseCell.xyz;
      bool inside = all(greaterThanEqual(f, vec3(0.0))) && all(lessThan(f, vec3(_GridDims.xyz)));
      ivec3 cell = inside ? ivec3(f) : ivec3(0);
      uint c = uint((cell.z * _GridDims.y + cell.y) * _GridDims.x + cell.x);
      uint word = inside ? _GridCells[c >> 2u][c & 3u] : 0u;
      first = int(word & 0xFFFFu);
      count = int(word >> 16u);
    }
    for (int k = 0; k < count; ++k) {
      int s = k;
      if (viaGrid) {
        uint e = uint(first + k);
        uint pair = _GridEntries[e >> 3u][(e >> 1u) & 3u];
        s = int((e & 1u) != 0u ? pair >> 16u : pair & 0xFFFFu);
      }
      int type = _ColliderTypes[s].x;
      if (type != COLLIDER_TYPE_SPHERE && type != COLLIDER_TYPE_BOX) continue;
      vec4 bound = _ColliderBounds[s];
      vec3 away = start - bound.xyz;
      if (dot(away, away) > bound.w) continue;

      mat4 t = _ColliderTransform[s];
      vec4 prm = type == COLLIDER_TYPE_SPHERE ? vec4(0.0, 0.0, 0.0, _ColliderParams[s].x) : _ColliderParams[s];
      vec3 lp = (t * vec4(pos, 1.0)).xyz;
      vec3 q = abs(lp) - max(prm.xyz, vec3(0.0));
      vec3 outside = max(q, vec3(0.0));
      float lo = length(outside);
      float dist = lo + min(max(q.x, max(q.y, q.z)), 0.0) - prm.w - radius;
      vec3 sgn = vec3(SignOf(lp.x), SignOf(lp.y), SignOf(lp.z));
      bool alongX = q.x >= q.y && q.x >= q.z;
      bool alongY = !alongX && q.y >= q.z;
      vec3 face = vec3(alongX ? sgn.x : 0.0, alongY ? sgn.y : 0.0, !alongX && !alongY ? sgn.z : 0.0);
      vec3 ln = lo > 1e-6 ? sgn * outside / lo : face;
      if (dist < 0.0) {
        // The slot's frame is a rotation and a translation: its inverse rotation is the transpose.
        vec3 nrm = transpose(mat3(t)) * ln;
        pos -= nrm * dist;
        float vn = dot(vel, nrm);
        if (vn < 0.0) {
          vec3 tangent = vel - nrm * vn;
          float bounce = max(-vn * (1.0 - _ReflectionSpeedDecrease), minimumBounce);
          vel = tangent * _TangentVelocityComponent + nrm * bounce + spread * (_ReflectSpread * bounce);
          float speed = length(vel);
          float limit = min(_MaxBubbleSpeed, SPLASH_SPEED_LIMIT);
          if (speed > limit) vel *= limit / speed;
          counted = ivec4(hits == 0 ? s : counted.x, hits == 1 ? s : counted.y, hits == 2 ? s : counted.z,
                          hits == 3 ? s : counted.w);
          hits += 1;
        }
      }
    }
  }
  if (state == STATE_ALIVE && (any(lessThan(pos, _LiveBoundsMin.xyz)) || any(greaterThan(pos, _LiveBoundsMax.xyz)))) {
    state = STATE_WAITING;
    times.z = 0.0;
  }
  // Counted after the loop, so the collider loop holds no atomics.
  if (counted.x >= 0) atomicAdd(_ColliderCollisionCounts[counted.x], 1u);
  if (counted.y >= 0) atomicAdd(_ColliderCollisionCounts[counted.y], 1u);
  if (counted.z >= 0) atomicAdd(_ColliderCollisionCounts[counted.z], 1u);
  if (counted.w >= 0) atomicAdd(_ColliderCollisionCounts[counted.w], 1u);

  float grown = state == STATE_ALIVE ? size * clamp(times.w / GrowthTime(times.x), 0.0, 1.0) : 0.0;
  _Properties[base + 0u] = floatBitsToUint(vec4(grown, 0.0, 0.0, 0.0));
  _Properties[base + 1u] = floatBitsToUint(vec4(0.0, grown, 0.0, 0.0));
  _Properties[base + 2u] = floatBitsToUint(vec4(0.0, 0.0, grown, 0.0));
  _Properties[base + 3u] = floatBitsToUint(vec4(pos, 1.0));
  _Properties[base + 4u] = floatBitsToUint(times);
  _Properties[base + 5u] = uvec4(uint(state), floatBitsToUint(random.yzw));
  _Properties[base + 6u] = floatBitsToUint(vec4(vel, 0.0));
}
#endif
