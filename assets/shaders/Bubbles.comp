// The bubble stream: one thread per particle record, groups of 64 along x.
//
// Life: a waiting bubble (state 0) starts once spawnClock * _SpawnRate * 50 reaches its
// spawnDelay, at a seed point of the emitter with fresh random numbers; a live bubble
// (state 1) falls under _Gravity and dies after _MaxParticleDuration seconds.
// Colliders: slots below _ColliderCount of type sphere or rounded box push bubbles out and
// reflect them; every reflection adds one to the slot's counter.
//
// Everything a thread computes depends only on its own record and the parameters, so the
// results do not depend on how threads are scheduled (the native twin relies on that).
#pragma entry CSMain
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
#define GOLDEN 2654435769u

#ifdef KERNEL_CSMain
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

struct MeshProperties {
  mat4 mat;
  float scaleTime;
  float spawnDelay;
  float spawnClock;
  float timer;
  int state;
  float randomValue;
  float randomValue2;
  float randomValue3;
  vec4 velocity;
};

layout(std430, binding = 0) buffer PropertiesBuffer { MeshProperties _Properties[]; };
layout(std430, binding = 1) readonly buffer SeedPointsBuffer { vec4 _SeedPoints[]; };
layout(std430, binding = 2) readonly buffer SeedPointsVolumeBuffer { vec4 _SeedPointsVolume[]; };
layout(std430, binding = 3) buffer SeedIndexBuffer { int _SeedIndexCount[]; };
layout(std430, binding = 4) buffer CollisionCountsBuffer { uint _ColliderCollisionCounts[]; };

#ifdef COLLIDERS_IN_STORAGE
layout(std430, binding = 5) readonly buffer ColliderTransformBuffer { mat4 _ColliderTransform[MAX_COLLIDERS]; };
layout(std430, binding = 6) readonly buffer ColliderParamsBuffer { vec4 _ColliderParams[MAX_COLLIDERS]; };
layout(std430, binding = 7) readonly buffer ColliderTypesBuffer { ivec4 _ColliderTypes[MAX_COLLIDERS]; };
#else
layout(std140) uniform ColliderTransformBlock { mat4 _ColliderTransform[MAX_COLLIDERS]; };
layout(std140) uniform ColliderParamsBlock { vec4 _ColliderParams[MAX_COLLIDERS]; };
// Four ints per slot; the type is the first.
layout(std140) uniform ColliderTypesBlock { ivec4 _ColliderTypes[MAX_COLLIDERS]; };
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
uniform vec4 _InitialVelocity;
uniform vec4 _EmissionPos;
uniform mat4 _EmissionRot;

uint Hash(uint v) {
  uint s = v * 747796405u + 2891336453u;
  uint w = ((s >> ((s >> 28u) + 4u)) ^ s) * 277803737u;
  return (w >> 22u) ^ w;
}

float Unit(uint h) { return float(h >> 8u) * (1.0 / 16777216.0); }

float Rehash(float value, uint salt) { return Unit(Hash(floatBitsToUint(value) ^ salt)); }

float SignOf(float v) { return v < 0.0 ? -1.0 : 1.0; }

void main() {
  uint i = gl_GlobalInvocationID.x;
  if (i >= uint(_Properties.length())) return;
  MeshProperties p = _Properties[i];
  vec3 pos = p.mat[3].xyz;
  vec3 vel = p.velocity.xyz;
  float dt = _TimeStep;

  if (p.state == STATE_ALIVE) {
    p.timer += dt;
    if (p.timer >= _MaxParticleDuration) {
      p.state = STATE_WAITING;
      p.spawnClock = 0.0;
    }
  } else {
    p.spawnClock += dt;
    if (_NumSeedPoints > 0 && p.spawnClock * _SpawnRate * SPAWN_RATE_PER_SECOND >= p.spawnDelay) {
      uint salt = Hash(i);
      p.randomValue = Rehash(p.randomValue, salt);
      p.randomValue2 = Rehash(p.randomValue2, salt + 1u);
      p.randomValue3 = Rehash(p.randomValue3, salt + 2u);
      p.spawnDelay = Rehash(p.spawnDelay, salt + 3u);
      uint n = uint(_NumSeedPoints);
      int seed = int((uint(_SeedPointIndex) + Hash(floatBitsToUint(p.randomValue2)) % n) % n);
      vec3 local = _SeedPointsToUse == 1
                       ? _SeedPointsVolume[seed].xyz * vec3(_WaterSurfaceRadius, 1.0, _WaterSurfaceRadius)
                       : _SeedPoints[seed].xyz;
      pos = _EmissionPos.xyz + (_EmissionRot * vec4(local, 0.0)).xyz;
      vel = _InitialVelocity.xyz * (0.9 + 0.2 * p.randomValue3);
      p.state = STATE_ALIVE;
      p.timer = 0.0;
      p.spawnClock = 0.0;
      atomicAdd(_SeedIndexCount[0], 1);
    }
  }

  float size = mix(_MinBubbleSize, _MaxBubbleSize, p.randomValue);
  if (p.state == STATE_ALIVE) {
    vel.y -= _Gravity * dt;
    pos += vel * dt;
    float radius = 0.5 * size * _TestValue;
    float minimumBounce = _ReflectionMinimumSpeed * MINIMUM_SPEED_UNIT;
    for (int s = 0; s < _ColliderCount; ++s) {
      int type = _ColliderTypes[s].x;
      if (type != COLLIDER_TYPE_SPHERE && type != COLLIDER_TYPE_BOX) continue;
      mat4 t = _ColliderTransform[s];
      vec4 prm = _ColliderParams[s];
      vec3 lp = (t * vec4(pos, 1.0)).xyz;
      float dist;
      vec3 ln;
      if (type == COLLIDER_TYPE_SPHERE) {
        float d = length(lp);
        dist = d - prm.x - radius;
        ln = d > 1e-6 ? lp / d : vec3(0.0, 1.0, 0.0);
      } else {
        vec3 q = abs(lp) - max(prm.xyz, vec3(0.0));
        vec3 outside = max(q, vec3(0.0));
        float lo = length(outside);
        dist = lo + min(max(q.x, max(q.y, q.z)), 0.0) - prm.w - radius;
        vec3 sgn = vec3(SignOf(lp.x), SignOf(lp.y), SignOf(lp.z));
        if (lo > 1e-6) {
          ln = sgn * outside / lo;
        } else if (q.x >= q.y && q.x >= q.z) {
          ln = vec3(sgn.x, 0.0, 0.0);
        } else if (q.y >= q.z) {
          ln = vec3(0.0, sgn.y, 0.0);
        } else {
          ln = vec3(0.0, 0.0, sgn.z);
        }
      }
      if (dist < 0.0) {
        // The slot's frame is a rotation and a translation: its inverse rotation is the transpose.
        vec3 nrm = transpose(mat3(t)) * ln;
        pos -= nrm * dist;
        float vn = dot(vel, nrm);
        if (vn < 0.0) {
          vec3 tangent = vel - nrm * vn;
          float bounce = max(-vn * (1.0 - _ReflectionSpeedDecrease), minimumBounce);
          uint h = Hash(floatBitsToUint(p.timer) ^ Hash(i + uint(s) * GOLDEN));
          vec3 spread = vec3(Unit(h), Unit(Hash(h + 1u)), Unit(Hash(h + 2u))) * 2.0 - 1.0;
          vel = tangent * _TangentVelocityComponent + nrm * bounce + spread * (_ReflectSpread * bounce);
          float speed = length(vel);
          if (speed > _MaxBubbleSpeed) vel *= _MaxBubbleSpeed / speed;
          atomicAdd(_ColliderCollisionCounts[s], 1u);
        }
      }
    }
  }

  float grown = p.state == STATE_ALIVE ? size * clamp(p.timer / max(p.scaleTime, 1e-3), 0.0, 1.0) : 0.0;
  p.mat = mat4(vec4(grown, 0.0, 0.0, 0.0), vec4(0.0, grown, 0.0, 0.0), vec4(0.0, 0.0, grown, 0.0), vec4(pos, 1.0));
  p.velocity = vec4(vel, 0.0);
  _Properties[i] = p;
}
#endif
