// Study mode's X: the frame on screen against frame A, pixel by pixel and entry by entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/study/overlay_layout.hpp"
#include "host/study/view_area.hpp"
#include "platform/scan_out.hpp"

namespace retrace {

// A DAC entry whose 6-bit colour differs: as frame A had it, as the frame on screen has it.
struct EntryChange {
    uint8_t index = 0;
    uint8_t old_rgb6[3] = {};
    uint8_t new_rgb6[3] = {};
};

// Held in place, so a view drawn every frame allocates nothing.
struct FrameDifference {
    uint32_t pixels = 0;  // whose index differs, counted as --inspect --against counts them
    std::array<EntryChange, 256> changes{};
    size_t changed = 0;

    std::span<const EntryChange> entries() const { return {changes.data(), changed}; }
};

FrameDifference difference_between(const IndexedFrame& marked, const IndexedFrame& picture);

// The report's widest line: entries that do not fit on one line take two of this width.
inline constexpr int kDifferenceColumns = 13;
inline constexpr int kDifferenceLines = 6;  // the counts and a few entries; more if it holds them

// Dims the picture the canvas holds and lights every pixel whose index differs from frame
// A's; lists the count and the entries that differ in `report`, at the overlay's `scale`.
// Without a kept frame A, says there how to mark it.
void draw_difference(ViewArea& area, const IndexedFrame& picture, const IndexedFrame* marked,
                     uint32_t marked_frame, const OverlayRect& report, int scale);

}  // namespace retrace
