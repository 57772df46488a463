#pragma once
// The forty rings in ring-box order: box item 0 is "-" (no ring), items 1 to
// 40 are these rings, so a box position is a ring number.
#include <array>

constexpr int kRingCount = 40;
constexpr const char* kNoRingText = "-";

struct RingEntry {
    const char* name;         // the ring box's text
    const char* description;  // shown when the ring is chosen
};

// Ring r (1 to 40) is entry r - 1.
const std::array<RingEntry, kRingCount>& RingTable();

// The description of ring `ring`, or null for "-", no selection (-1) or any
// number that is not a ring.
const char* RingDescription(int ring);
