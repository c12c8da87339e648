#include "game/stream/native_bubble_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/bit_cast.h"

namespace Stream {

namespace {
// Particles per task: small enough that a chunk's arrays stay in the first-level cache.
constexpr int CHUNK = 256;
// Particles tested together against a collider: one vector of eight lanes.
constexpr int LANES = 8;
// Collisions of one bubble in one step that reach the counters (the kernel's limit).
constexpr int32_t MAX_COUNTED_HITS = 4;
// A step's cost on one core, measured on a warmed stream: about 9 ns a bubble for life,
// motion and the records, and 0.3 ns a bubble for each collider's reach test and the few
// full tests behind it.
constexpr double NS_PER_BUBBLE = 9.0;
constexpr double NS_PER_BUBBLE_COLLIDER = 0.3;
// Work a thread must get before waking it pays. Measured on two busy cores, one step alone
// against one shared by two threads: sharing lost (in mean time) for 4,096 bubbles against
// 10 to 1,000 colliders, 16,384 against 10 and 100, and 65,536 against 10 and 100, broke even
// at 16,384 against 1,000 and won a little at 65,536 against 1,000; the game's headless
// minute ran 0.25 ms a frame alone and 0.30 ms shared. A sleeping worker takes tens of
// microseconds to wake on a busy machine, the step waits for the last one, and the second
// core is the rasterizer's too.
constexpr double NS_PER_THREAD = 2'500'000.0;
}  // namespace

// Divides the estimated cost by the work that justifies one thread. 10,000 bubbles against 10
// colliders cost 10,000 * (9 + 3) = 120,000 ns, hence 2 threads if that many are available. More
// threads than chunks would leave some idle. The inner max keeps the upper limit at 1 or more for
// an empty population, because std::clamp is undefined when its limits cross.
int NativeBubbleKernel::ThreadsFor(int population, int colliders, int available) {
  const double ns = static_cast<double>(population) * (NS_PER_BUBBLE + NS_PER_BUBBLE_COLLIDER * colliders);
  const int chunks = (population + CHUNK - 1) / CHUNK;
  return std::clamp(static_cast<int>(ns / NS_PER_THREAD), 1, std::max(1, std::min(available, chunks)));
}

// One array per field, so that a phase loads eight neighbouring bubbles' values straight into a
// vector. Index i means the same bubble in each array and, below the population, in the output
// records.
struct NativeBubbleKernel::Particles {
  // Padded to a whole number of LANES; the padding never spawns.
  std::vector<float> px, py, pz, vx, vy, vz, scaleTime, spawnDelay, spawnClock, timer, r1, r2, r3;
  std::vector<int32_t> state;
};

namespace {

struct KernelSlot {
  // The collider's place in the caller's arrays, not in the slot list: Step leaves out unsupported
  // types, so the two can differ, and hits must be counted under the caller's number.
  int index;
  int type;
  float m[12];  // rows 0..2 of the world-to-collider matrix
  // Half extents along the collider's x, y and z, then the rounding radius.
  float p[4];
  float centre[3];  // a world sphere outside which no bubble can touch the collider
  float reach2;
};

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// GCC compiles a marked function once for AVX2 and once for the baseline, and the choice is made
// at run time. CollideLanes carries no mark of its own: being always inlined, it is compiled into
// both versions of Collide.
#define STREAM_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define STREAM_VECTOR_CLONES
#endif

// Each phase is its own function over restrict-qualified arrays, every load up front and
// every choice a select: that is what the vectoriser turns into blends.

STREAM_VECTOR_CLONES
void LifePhase(int n, float dt, float maxDuration, float rate, bool hasSeeds, int32_t* __restrict state,
               float* __restrict timer, float* __restrict spawnClock, const float* __restrict spawnDelay,
               const float* __restrict r3, int32_t* __restrict spawn) {
  // Conditions are joined with & rather than &&, since short-circuiting would bring back branches.
  // Every output is written for every bubble, with its old value where nothing changes.
  for (int i = 0; i < n; ++i) {
    const int32_t st = state[i];
    const float tm0 = timer[i], clk0 = spawnClock[i], delay = spawnDelay[i], life = r3[i];
    const bool alive = st == STATE_ALIVE;
    // With a duration of 10, a bubble whose r3 is 0 dies at 5 and one whose r3 is 0.5 dies at 7.5.
    const float tm = tm0 + dt;
    const float clk = clk0 + dt;
    // Lives between half and all of the duration fall out of step.
    const bool dies = alive & (tm >= maxDuration * (0.5f + 0.5f * life));
    // Tests the state the bubble entered the step with, so one that dies now waits at least until
    // the next step. Requiring seeds here also protects SpawnPhase, which takes a remainder by
    // their number.
    spawn[i] = (!alive & hasSeeds & (clk * rate * SPAWN_RATE_PER_SECOND >= delay)) ? 1 : 0;
    timer[i] = alive ? tm : tm0;
    spawnClock[i] = alive ? (dies ? 0.0f : clk0) : clk;
    state[i] = dies ? STATE_WAITING : st;
  }
}

STREAM_VECTOR_CLONES
void MotionPhase(int n, float dt, float gdt, const int32_t* __restrict state, float* __restrict px,
                 float* __restrict py, float* __restrict pz, const float* __restrict vx, float* __restrict vy,
                 const float* __restrict vz) {
  for (int i = 0; i < n; ++i) {
    const bool alive = state[i] == STATE_ALIVE;
    const float x = px[i], y = py[i], z = pz[i], ux = vx[i], uy = vy[i], uz = vz[i];
    // Velocity is updated before position, and y moves with the new velocity. Positive gravity
    // pulls toward -y.
    const float nvy = uy - gdt;
    vy[i] = alive ? nvy : uy;
    px[i] = alive ? x + ux * dt : x;
    py[i] = alive ? y + nvy * dt : y;
    pz[i] = alive ? z + uz * dt : z;
  }
}

// Live bubbles outside the box die, as at the end of their life.
STREAM_VECTOR_CLONES
void BoundsPhase(int n, const float* lo, const float* hi, int32_t* __restrict state, float* __restrict spawnClock,
                 const float* __restrict px, const float* __restrict py, const float* __restrict pz) {
  const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
  for (int i = 0; i < n; ++i) {
    const float x = px[i], y = py[i], z = pz[i];
    // Strict comparisons: a bubble exactly on a face of the box stays alive.
    const bool outside = (x < x0) | (x > x1) | (y < y0) | (y > y1) | (z < z0) | (z > z1);
    const bool dies = (state[i] == STATE_ALIVE) & outside;
    state[i] = dies ? STATE_WAITING : state[i];
    spawnClock[i] = dies ? 0.0f : spawnClock[i];
  }
}

struct CollideArgs {
  float minSize, maxSize, testValue;
  float minimumBounce, keepNormal, tangentShare, spreadScale, maxSpeed;
  // Population index of the chunk's first bubble. Added to the local index, it gives each bubble
  // its own random scatter, independent of its place in the chunk.
  uint32_t firstIndex;
};

// The particle arrays a collider reads and changes, as restrict-qualified parameters: the
// vectoriser trusts those, not restrict members of a struct.
#define STREAM_LANE_PARAMS                                                                                  \
  const int32_t *__restrict state, const float *__restrict r1, const float *__restrict timer,               \
      float *__restrict px, float *__restrict py, float *__restrict pz, float *__restrict vx,                \
      float *__restrict vy, float *__restrict vz
// Must list the names in the order of STREAM_LANE_PARAMS. Most of them are float pointers, so a
// swapped pair would still compile and quietly mix up the fields.
#define STREAM_LANE_ARGS state, r1, timer, px, py, pz, vx, vy, vz

// The full test of one collider against LANES bubbles starting at `at`. A sphere comes as a
// rounded box with no extent, as the kernel tests it.
[[gnu::always_inline]] inline uint32_t CollideLanes(const KernelSlot& slot, const CollideArgs& a, int at,
                                                    int32_t* __restrict hitsThisStep, STREAM_LANE_PARAMS) {
  const float m00 = slot.m[0], m01 = slot.m[1], m02 = slot.m[2], m03 = slot.m[3];
  const float m10 = slot.m[4], m11 = slot.m[5], m12 = slot.m[6], m13 = slot.m[7];
  const float m20 = slot.m[8], m21 = slot.m[9], m22 = slot.m[10], m23 = slot.m[11];
  const float p3 = slot.p[3];
  const float h0 = std::max(slot.p[0], 0.0f), h1 = std::max(slot.p[1], 0.0f), h2 = std::max(slot.p[2], 0.0f);
  uint32_t hits = 0;
  for (int j = 0; j < LANES; ++j) {
    const int i = at + j;
    const float x = px[i], y = py[i], z = pz[i];
    const float ux = vx[i], uy = vy[i], uz = vz[i];
    const float r = r1[i], tm = timer[i];
    const bool alive = state[i] == STATE_ALIVE;
    const float lx = m00 * x + m01 * y + m02 * z + m03;
    const float ly = m10 * x + m11 * y + m12 * z + m13;
    const float lz = m20 * x + m21 * y + m22 * z + m23;
    const float size = a.minSize * (1.0f - r) + a.maxSize * r;
    const float radius = 0.5f * size * a.testValue;
    const float qx = std::fabs(lx) - h0;
    const float qy = std::fabs(ly) - h1;
    const float qz = std::fabs(lz) - h2;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f), oz = std::max(qz, 0.0f);
    const float lo = std::sqrt(ox * ox + oy * oy + oz * oz);
    const float dist = lo + std::min(std::max(qx, std::max(qy, qz)), 0.0f) - p3 - radius;
    const float sx = lx < 0.0f ? -1.0f : 1.0f, sy = ly < 0.0f ? -1.0f : 1.0f, sz = lz < 0.0f ? -1.0f : 1.0f;
    const bool outside = lo > 1e-6f;
    const float safe = outside ? lo : 1.0f;  // divide unconditionally
    const bool alongX = (qx >= qy) & (qx >= qz);
    const bool alongY = !alongX & (qy >= qz);
    const bool alongZ = !alongX & !alongY;
    const float nlx = outside ? sx * ox / safe : (alongX ? sx : 0.0f);
    const float nly = outside ? sy * oy / safe : (alongY ? sy : 0.0f);
    const float nlz = outside ? sz * oz / safe : (alongZ ? sz : 0.0f);
    const bool hit = alive & (dist < 0.0f);
    const float nx = m00 * nlx + m10 * nly + m20 * nlz;
    const float ny = m01 * nlx + m11 * nly + m21 * nlz;
    const float nz = m02 * nlx + m12 * nly + m22 * nlz;
    px[i] = hit ? x - nx * dist : x;
    py[i] = hit ? y - ny * dist : y;
    pz[i] = hit ? z - nz * dist : z;
    const float vn = ux * nx + uy * ny + uz * nz;
    const bool reflect = hit & (vn < 0.0f);
    const float tx = ux - nx * vn, ty = uy - ny * vn, tz = uz - nz * vn;
    const float bounce = std::max(-vn * a.keepNormal, a.minimumBounce);
    const uint32_t h = Hash(Engine::BitCast<uint32_t>(tm) ^ Hash(a.firstIndex + static_cast<uint32_t>(i)));
    const float ex = UnitFromHash(h) * 2.0f - 1.0f;
    const float ey = UnitFromHash(Hash(h + 1u)) * 2.0f - 1.0f;
    const float ez = UnitFromHash(Hash(h + 2u)) * 2.0f - 1.0f;
    const float spread = a.spreadScale * bounce;
    const float wx = tx * a.tangentShare + nx * bounce + ex * spread;
    const float wy = ty * a.tangentShare + ny * bounce + ey * spread;
    const float wz = tz * a.tangentShare + nz * bounce + ez * spread;
    const float speed = std::sqrt(wx * wx + wy * wy + wz * wz);
    const bool tooFast = speed > a.maxSpeed;
    const float limit = tooFast ? a.maxSpeed / (tooFast ? speed : 1.0f) : 1.0f;
    vx[i] = reflect ? wx * limit : ux;
    vy[i] = reflect ? wy * limit : uy;
    vz[i] = reflect ? wz * limit : uz;
    const int32_t before = hitsThisStep[i];
    hits += (reflect & (before < MAX_COUNTED_HITS)) ? 1u : 0u;
    hitsThisStep[i] = before + (reflect ? 1 : 0);
  }
  return hits;
}

// One collider over a chunk: the reach test (at the positions the bubbles entered the
// collider loop with, as the kernel does it) for all bubbles, the full test only for groups
// of lanes where some live bubble is in reach. Lanes out of reach come out unchanged.
STREAM_VECTOR_CLONES
uint32_t Collide(int n, const KernelSlot& slot, const CollideArgs& a, int32_t* __restrict hitsThisStep,
                 const float* __restrict startX, const float* __restrict startY, const float* __restrict startZ,
                 STREAM_LANE_PARAMS) {
  const float cx = slot.centre[0], cy = slot.centre[1], cz = slot.centre[2], reach2 = slot.reach2;
  alignas(32) uint8_t near[CHUNK];
  for (int i = 0; i < n; ++i) {
    const float dx = startX[i] - cx, dy = startY[i] - cy, dz = startZ[i] - cz;
    near[i] = ((dx * dx + dy * dy + dz * dz <= reach2) & (state[i] == STATE_ALIVE)) ? 1 : 0;
  }
  uint32_t hits = 0;
  for (int at = 0; at < n; at += LANES) {
    uint64_t any;
    static_assert(LANES == sizeof any);
    // Reads eight one-byte flags as a single integer, so one comparison rejects a whole group.
    // Groups are read whole, so n has to be a multiple of LANES; otherwise the last read would
    // take in flags that were not set.
    std::memcpy(&any, near + at, sizeof any);
    if (any != 0) hits += CollideLanes(slot, a, at, hitsThisStep, STREAM_LANE_ARGS);
  }
  return hits;
}

struct ChunkJob {
  NativeBubbleKernel::Particles* s;
  const KernelParameters* k;
  const KernelSlot* slots;
  int slotCount;
  const SeedPoint* disc;
  const SeedPoint* volume;
  MeshProperties* out;
  // The running thread's own row of counters, indexed by slot number; `spawns` is likewise its own
  // tally. That is why plain additions suffice without atomics.
  uint32_t* counts;
  int32_t* spawns;
};

// Bubbles that start this step: rare, so a plain loop.
int SpawnPhase(const ChunkJob& job, int begin, int n, const int32_t* spawn) {
  NativeBubbleKernel::Particles& s = *job.s;
  const KernelParameters& k = *job.k;
  int spawned = 0;
  for (int j = 0; j < n; ++j) {
    if (spawn[j] == 0) continue;
    const auto i = static_cast<size_t>(begin + j);
    const uint32_t salt = Hash(static_cast<uint32_t>(i));
    s.r1[i] = UnitFromHash(Hash(Engine::BitCast<uint32_t>(s.r1[i]) ^ salt));
    s.r2[i] = UnitFromHash(Hash(Engine::BitCast<uint32_t>(s.r2[i]) ^ (salt + 1u)));
    s.r3[i] = UnitFromHash(Hash(Engine::BitCast<uint32_t>(s.r3[i]) ^ (salt + 2u)));
    s.spawnDelay[i] = UnitFromHash(Hash(Engine::BitCast<uint32_t>(s.spawnDelay[i]) ^ (salt + 3u)));
    const auto seeds = static_cast<uint32_t>(k.numSeedPoints);
    const auto seed = static_cast<size_t>(
        (static_cast<uint32_t>(k.seedPointIndex) + Hash(Engine::BitCast<uint32_t>(s.r2[i])) % seeds) % seeds);
    const Engine::Vector3 local = k.seedPointsToUse == 1
                                      ? Engine::Vector3(job.volume[seed].position.x * k.waterSurfaceRadius,
                                                        job.volume[seed].position.y,
                                                        job.volume[seed].position.z * k.waterSurfaceRadius)
                                      : job.disc[seed].position.xyz();
    const Engine::Vector3 rotated = k.emissionRot.MultiplyVector(local);
    s.px[i] = k.emissionPos.x + rotated.x;
    s.py[i] = k.emissionPos.y + rotated.y;
    s.pz[i] = k.emissionPos.z + rotated.z;
    const float jitter = 0.9f + 0.2f * s.r3[i];
    s.vx[i] = k.initialVelocity.x * jitter;
    s.vy[i] = k.initialVelocity.y * jitter;
    s.vz[i] = k.initialVelocity.z * jitter;
    // As Bubbles.comp: it left the emitter at a random moment of the step, so that the motion
    // phase carries it less than a step's travel from the emitter.
    const float lag = k.timeStep * s.spawnDelay[i];
    s.px[i] -= s.vx[i] * lag;
    s.py[i] -= s.vy[i] * lag;
    s.pz[i] -= s.vz[i] * lag;
    s.state[i] = STATE_ALIVE;
    s.timer[i] = 0.0f;
    s.spawnClock[i] = 0.0f;
    ++spawned;
  }
  return spawned;
}

using DrawnSizes = NativeBubbleKernel::DrawnSizes;

DrawnSizes SizesOf(const KernelParameters& k) {
  return {k.minBubbleSize, k.maxBubbleSize, std::min(1.0f, GROWTH_REFERENCE_SPEED / std::max(k.maxBubbleSpeed, 1e-3f))};
}

// The diameter a record is drawn at: a bubble grows to its size over its growth time (as
// GrowthTime in Bubbles.comp).
inline float DrawnDiameter(bool alive, const DrawnSizes& d, float r, float timer, float scaleTime) {
  const float size = d.minSize * (1.0f - r) + d.maxSize * r;
  return alive ? size * std::clamp(timer / std::max(scaleTime * d.growthShare, 1e-3f), 0.0f, 1.0f) : 0.0f;
}

// Only what a step can change is written; the rest of each record (zeros of the matrix,
// scaleTime, and the random numbers of bubbles that did not start) is already in place.
STREAM_VECTOR_CLONES
void WritePhase(int n, DrawnSizes sizes, const NativeBubbleKernel::Particles& s, int begin,
                const int32_t* __restrict spawned, MeshProperties* __restrict out) {
  const float* __restrict px = s.px.data() + begin;
  const float* __restrict py = s.py.data() + begin;
  const float* __restrict pz = s.pz.data() + begin;
  const float* __restrict vx = s.vx.data() + begin;
  const float* __restrict vy = s.vy.data() + begin;
  const float* __restrict vz = s.vz.data() + begin;
  const float* __restrict scaleTime = s.scaleTime.data() + begin;
  const float* __restrict spawnClock = s.spawnClock.data() + begin;
  const float* __restrict timer = s.timer.data() + begin;
  const float* __restrict r1 = s.r1.data() + begin;
  const int32_t* __restrict state = s.state.data() + begin;
  for (int i = 0; i < n; ++i) {
    const float grown = DrawnDiameter(state[i] == STATE_ALIVE, sizes, r1[i], timer[i], scaleTime[i]);
    const float tm = timer[i];
    MeshProperties& rec = out[i];
    rec.mat.m[0] = grown;
    rec.mat.m[5] = grown;
    rec.mat.m[10] = grown;
    rec.mat.m[12] = px[i];
    rec.mat.m[13] = py[i];
    rec.mat.m[14] = pz[i];
    rec.spawnClock = spawnClock[i];
    rec.timer = tm;
    rec.state = state[i];
    rec.velocity.x = vx[i];
    rec.velocity.y = vy[i];
    rec.velocity.z = vz[i];
  }
  for (int i = 0; i < n; ++i) {
    if (spawned[i] == 0) continue;
    const auto k = static_cast<size_t>(begin + i);
    out[i].spawnDelay = s.spawnDelay[k];
    out[i].randomValue = s.r1[k];
    out[i].randomValue2 = s.r2[k];
    out[i].randomValue3 = s.r3[k];
  }
}

void StepChunk(const ChunkJob& job, int begin, int end, int padded) {
  NativeBubbleKernel::Particles& s = *job.s;
  const KernelParameters& k = *job.k;
  const int n = padded - begin;
  const auto b = static_cast<size_t>(begin);
  alignas(32) int32_t spawn[CHUNK];
  LifePhase(n, k.timeStep, k.maxParticleDuration, k.spawnRate, k.numSeedPoints > 0, &s.state[b], &s.timer[b],
            &s.spawnClock[b], &s.spawnDelay[b], &s.r3[b], spawn);
  *job.spawns += SpawnPhase(job, begin, n, spawn);
  MotionPhase(n, k.timeStep, k.gravity * k.timeStep, &s.state[b], &s.px[b], &s.py[b], &s.pz[b], &s.vx[b], &s.vy[b],
              &s.vz[b]);
  const CollideArgs args{k.minBubbleSize,
                         k.maxBubbleSize,
                         k.testValue,
                         k.reflectionMinimumSpeed * MINIMUM_SPEED_UNIT,
                         1.0f - k.reflectionSpeedDecrease,
                         k.tangentVelocityComponent,
                         k.reflectSpread,
                         std::min(k.maxBubbleSpeed, SPLASH_SPEED_LIMIT),
                         static_cast<uint32_t>(begin)};
  // Slot by slot, as the kernel's loop goes, each over the whole chunk.
  alignas(32) int32_t hitsThisStep[CHUNK] = {};
  alignas(32) float startX[CHUNK], startY[CHUNK], startZ[CHUNK];
  std::memcpy(startX, &s.px[b], static_cast<size_t>(n) * sizeof(float));
  std::memcpy(startY, &s.py[b], static_cast<size_t>(n) * sizeof(float));
  std::memcpy(startZ, &s.pz[b], static_cast<size_t>(n) * sizeof(float));
  for (int c = 0; c < job.slotCount; ++c) {
    const KernelSlot& slot = job.slots[c];
    job.counts[slot.index] += Collide(n, slot, args, hitsThisStep, startX, startY, startZ, &s.state[b], &s.r1[b],
                                      &s.timer[b], &s.px[b], &s.py[b], &s.pz[b], &s.vx[b], &s.vy[b], &s.vz[b]);
  }
  const float lo[3] = {k.liveBoundsMin.x, k.liveBoundsMin.y, k.liveBoundsMin.z};
  const float hi[3] = {k.liveBoundsMax.x, k.liveBoundsMax.y, k.liveBoundsMax.z};
  BoundsPhase(n, lo, hi, &s.state[b], &s.spawnClock[b], &s.px[b], &s.py[b], &s.pz[b]);
  WritePhase(end - begin, SizesOf(k), s, begin, spawn, job.out + begin);
}

}  // namespace

NativeBubbleKernel::NativeBubbleKernel(std::span<const MeshProperties> particles, std::vector<SeedPoint> disc,
                                       std::vector<SeedPoint> volume, int threads)
    : m_population(static_cast<int>(particles.size())),
      m_particles(std::make_unique<Particles>()),
      m_disc(std::move(disc)),
      m_volume(std::move(volume)),
      m_pool(threads) {
  Particles& s = *m_particles;
  const size_t n = particles.size();
  // Rounds up to a multiple of LANES: 1001 becomes 1008. The phases can then run without a scalar
  // remainder loop.
  const size_t padded = (n + LANES - 1) / LANES * LANES;
  for (auto* v : {&s.px, &s.py, &s.pz, &s.vx, &s.vy, &s.vz, &s.scaleTime, &s.spawnClock, &s.timer, &s.r1, &s.r2, &s.r3})
    v->assign(padded, 0.0f);
  // An infinite delay can never be reached by a finite clock, which keeps the padding waiting
  // forever. The loop below overwrites it for the real bubbles.
  s.spawnDelay.assign(padded, std::numeric_limits<float>::infinity());
  s.state.assign(padded, STATE_WAITING);
  for (size_t i = 0; i < n; ++i) {
    const MeshProperties& p = particles[i];
    s.px[i] = p.mat.m[12];
    s.py[i] = p.mat.m[13];
    s.pz[i] = p.mat.m[14];
    s.vx[i] = p.velocity.x;
    s.vy[i] = p.velocity.y;
    s.vz[i] = p.velocity.z;
    s.scaleTime[i] = p.scaleTime;
    s.spawnDelay[i] = p.spawnDelay;
    s.spawnClock[i] = p.spawnClock;
    s.timer[i] = p.timer;
    s.r1[i] = p.randomValue;
    s.r2[i] = p.randomValue2;
    s.r3[i] = p.randomValue3;
    s.state[i] = p.state;
  }
  // Sized by the pool's own thread count, because the `threads` argument may be 0 and leave the
  // choice to the pool.
  m_threadCounts.assign(static_cast<size_t>(m_pool.threadCount()) * MAX_COLLIDERS, 0);
  m_threadSpawns.assign(static_cast<size_t>(m_pool.threadCount()), 0);
}

// Defined here, where Particles is complete; the header only declares it.
NativeBubbleKernel::~NativeBubbleKernel() = default;

void NativeBubbleKernel::Step(const KernelParameters& parameters, const ColliderSlotArrays& slotArrays,
                              MeshProperties* records, uint32_t* counts, int32_t& seedIndex) {
  const float bubbleRadius = MaxBubbleRadius(parameters);
  m_drawnSizes = SizesOf(parameters);
  std::vector<KernelSlot> slots;
  const int active = std::min(slotArrays.ActiveCount(), MAX_COLLIDERS);
  for (int i = 0; i < active; ++i) {
    const int type = slotArrays.Type(i);
    if (type != COLLIDER_TYPE_SPHERE && type != COLLIDER_TYPE_BOX) continue;
    KernelSlot s{};
    s.index = i;
    s.type = type;
    const Engine::Matrix4x4& t = slotArrays.transforms[static_cast<size_t>(i)];
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) s.m[row * 4 + col] = t(row, col);
    const Engine::Vector4& p = slotArrays.params[static_cast<size_t>(i)];
    // A sphere of radius r is a rounded box with no extent and rounding r.
    const bool sphere = type == COLLIDER_TYPE_SPHERE;
    s.p[0] = sphere ? 0.0f : p.x;
    s.p[1] = sphere ? 0.0f : p.y;
    s.p[2] = sphere ? 0.0f : p.z;
    s.p[3] = sphere ? p.x : p.w;
    const Engine::Vector4 reach = ColliderReach(type, t, p, bubbleRadius);
    s.centre[0] = reach.x;
    s.centre[1] = reach.y;
    s.centre[2] = reach.z;
    s.reach2 = reach.w;
    slots.push_back(s);
  }
  const int threads = m_pool.threadCount();
  for (int t = 0; t < threads; ++t) {
    m_threadSpawns[static_cast<size_t>(t)] = 0;
    for (const KernelSlot& s : slots)
      m_threadCounts[static_cast<size_t>(t) * MAX_COLLIDERS + static_cast<size_t>(s.index)] = 0;
  }
  const int padded = static_cast<int>(m_particles->state.size());
  const int chunks = (m_population + CHUNK - 1) / CHUNK;
  const int helping = ThreadsFor(m_population, static_cast<int>(slots.size()), threads);
  m_pool.Run(chunks, [&](int chunk, int thread) {
    ChunkJob job{m_particles.get(), &parameters, slots.data(), static_cast<int>(slots.size()), m_disc.data(),
                 m_volume.data(), records, m_threadCounts.data() + static_cast<size_t>(thread) * MAX_COLLIDERS,
                 &m_threadSpawns[static_cast<size_t>(thread)]};
    const int begin = chunk * CHUNK;
    StepChunk(job, begin, std::min(begin + CHUNK, m_population), std::min(begin + CHUNK, padded));
  }, helping);
  auto seeds = static_cast<uint32_t>(seedIndex);
  for (int t = 0; t < threads; ++t) {
    seeds += static_cast<uint32_t>(m_threadSpawns[static_cast<size_t>(t)]);
    for (const KernelSlot& s : slots)
      counts[s.index] += m_threadCounts[static_cast<size_t>(t) * MAX_COLLIDERS + static_cast<size_t>(s.index)];
  }
  // Wraps like the kernel's atomic counter.
  seedIndex = static_cast<int32_t>(seeds);
}

std::optional<BubbleHit> NativeBubbleKernel::NearestHit(Engine::Vector3 origin, Engine::Vector3 direction,
                                                        float nearPlane, float farPlane) const {
  const Particles& s = *m_particles;
  std::optional<BubbleHit> nearest;
  float best = farPlane;
  int bestIndex = -1;
  for (int i = 0; i < m_population; ++i) {
    if (s.state[static_cast<size_t>(i)] != STATE_ALIVE) continue;
    const auto k = static_cast<size_t>(i);
    const float radius =
        0.5f * DrawnDiameter(true, m_drawnSizes, s.r1[k], s.timer[k], s.scaleTime[k]);
    const float cx = s.px[k] - origin.x, cy = s.py[k] - origin.y, cz = s.pz[k] - origin.z;
    const float d2 = cx * cx + cy * cy + cz * cz;
    const float r2 = radius * radius;
    if (radius <= 0.0f || d2 <= r2 * 1.0001f) continue;  // the shader hides these
    const float b = cx * direction.x + cy * direction.y + cz * direction.z;
    const float disc = b * b - (d2 - r2);
    if (b <= 0.0f || disc < 0.0f) continue;
    // The shader draws the sphere on a quad through its centre, facing the origin; the ray
    // meets that quad at d2 / b, and the quad is clipped by the near and far planes.
    const float quad = d2 / b;
    if (quad < nearPlane || quad > farPlane) continue;
    const float t = b - std::sqrt(disc);
    if (t >= best) continue;
    best = t;
    bestIndex = i;
  }
  if (bestIndex < 0) return nearest;
  const auto k = static_cast<size_t>(bestIndex);
  const Engine::Vector3 centre{s.px[k], s.py[k], s.pz[k]};
  nearest = BubbleHit{best, (origin + direction * best - centre).normalized()};
  return nearest;
}

}  // namespace Stream
