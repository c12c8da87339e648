#pragma once
// The reference the stream step is measured against: the kernel as first laid out, run as
// plain scalar C++ on one thread over the 112-byte records, walking all 1000 slots.

#include "game/stream/bubble_kernel.h"
#include "game/stream/mesh_properties.h"

namespace Bench {

void ScalarStep(const Stream::KernelParameters& k, const Stream::ColliderSlotArrays& slots, MeshProperties* records,
                int population, const SeedPoint* disc, uint32_t* counts, int32_t& seedIndex);

}  // namespace Bench
