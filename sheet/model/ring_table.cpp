/*
 * Builds the ring table once, on its first call, from the ring data file, and turns a ring-box
 * position into a description.
 */
#include "sheet/model/ring_table.h"

const std::array<RingEntry, kRingCount>& RingTable()
{
    static const std::array<RingEntry, kRingCount> rings = {{
#define RING(ring, name, description) {name, description},
#include "sheet/model/data/rings.inc"
#undef RING
    }};
    return rings;
}

const char* RingDescription(int ring)
{
    if (ring < 1 || ring > kRingCount) return nullptr;
    return RingTable()[ring - 1].description;
}
