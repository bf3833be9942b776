// The facts of a frame as key=value text, and the origin of a pixel from the record of writes.
#include "host/study/frame_facts.hpp"

#include <algorithm>
#include <cstdio>

#include "host/study/sequence_tag.hpp"

namespace retrace {
namespace {

// Collects what can be told of a frame and renders it as single lines of key=value text. Counting
// and origin functions read the DAC, the pixels and the machine's record of writes; the text
// functions only format what they are given. A pixel's origin is found by turning its coordinates
// back into the video memory address it was drawn from, then decoding the tag stored with that
// write. The cell width below is in pixels and serves that step in text modes.
constexpr int kCellWidth = 9;

// Reads three bytes from `rgb`. Six digits and the terminator need seven of the eight characters;
// a six-bit 63 prints as 3f.
std::string hex_colour(const uint8_t* rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

std::string position_text(SequencePosition position) {
    std::string text(kScenes[static_cast<size_t>(position.scene)].name);
    return text.append("/").append(std::to_string(position.step));
}

// Values carry no spaces, so a line splits on them.
std::string token(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// Appends " key=value" (no space before the first).
void add(std::string& line, const char* key, const std::string& value) {
    if (!line.empty()) line += ' ';
    line.append(key).append("=").append(value);
}

// On equal frames the first argument wins, so for a text cell the stamp of its lower byte is the
// one reported.
WriteStamp later(WriteStamp a, WriteStamp b) {
    return b.frame > a.frame ? b : a;
}

WriteStamp stamp_of_pixel(const VirtualPc& pc, const IndexedFrame& frame, int x, int y) {
    if (!frame.text) {
        // The linear address is split into its low two bits and the rest. At width 320, x = 5, y =
        // 1 gives 325, which is looked up as 1 and 324. A 320×200 picture ends at 63999, so it
        // fits 16 bits.
        const auto address = static_cast<uint16_t>(y * frame.width + x);
        return pc.graphics().written_at(address & 3u, static_cast<uint16_t>(address & ~3u));
    }
    const int height = pc.bios().character_height;
    // Each cell takes two bytes, and either can change the pixel's look. With 80 columns and a
    // height of 16, x = 30, y = 20 is row 1, column 3: bytes 166 and 167. The height must not be
    // zero.
    const auto cell = static_cast<uint16_t>(2 * ((y / height) * kTextColumns + x / kCellWidth));
    return later(pc.text().written_at(cell), pc.text().written_at(static_cast<uint16_t>(cell + 1)));
}

}  // namespace

unsigned count_changed_entries(const DacEntries& dac, const DacEntries& previous) {
    unsigned changed = 0;
    for (size_t entry = 0; entry < 256; ++entry)
        changed += !std::equal(&dac[3 * entry], &dac[3 * entry + 3], &previous[3 * entry]);
    return changed;
}

PixelOrigin pixel_origin(const VirtualPc& pc, const IndexedFrame& frame, int x, int y) {
    PixelOrigin origin;
    origin.x = x;
    origin.y = y;
    origin.index = frame.at(x, y);
    std::copy_n(&frame.palette[3u * origin.index], 3, origin.rgb6);
    // The stamp comes from the machine as it stands now, so `frame` must be the picture it
    // currently shows; an older one would pair its colour with a newer write.
    const WriteStamp stamp = stamp_of_pixel(pc, frame, x, y);
    origin.written_at = stamp.frame;
    origin.written_by = position_of_tag(stamp.tag);
    return origin;
}

uint32_t count_differing_pixels(const IndexedFrame& a, const IndexedFrame& b) {
    // Pixels cannot be paired between different sizes, so the larger area is the answer: 320×200
    // against 720×400 gives 288000. This also keeps the loop below within both pictures.
    if (a.width != b.width || a.height != b.height)
        return static_cast<uint32_t>(std::max(a.width * a.height, b.width * b.height));
    const size_t count = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
    uint32_t differing = 0;
    for (size_t i = 0; i < count; ++i)
        differing += a.pixels[i] != b.pixels[i];
    return differing;
}

std::string facts_text(const FrameFacts& facts) {
    std::string line;
    add(line, "frame", std::to_string(facts.frame));
    add(line, "scene", std::string(kScenes[static_cast<size_t>(facts.position.scene)].name));
    add(line, "scene_frame", std::to_string(facts.scene_frame));
    add(line, "step", std::to_string(facts.position.step));
    add(line, "mode", token(facts.mode));
    add(line, "polls", std::to_string(facts.polls));
    add(line, "dac_changed", std::to_string(facts.dac_changed));
    return line;
}

std::string origin_text(const PixelOrigin& origin) {
    std::string line;
    add(line, "x", std::to_string(origin.x));
    add(line, "y", std::to_string(origin.y));
    add(line, "index", std::to_string(origin.index));
    add(line, "rgb6", hex_colour(origin.rgb6));
    // The DAC holds six bits per component; the widened copy is printed beside the raw one.
    const uint8_t rgb8[3] = {expand_six_bits(origin.rgb6[0]), expand_six_bits(origin.rgb6[1]),
                             expand_six_bits(origin.rgb6[2])};
    add(line, "rgb8", hex_colour(rgb8));
    add(line, "written_at", std::to_string(origin.written_at));
    // Frame 0's bytes are the DOS prompt's, written before the program ran.
    add(line, "written_by",
        origin.written_at == 0 ? std::string("dos/0") : position_text(origin.written_by));
    return line;
}

std::string difference_text(uint32_t differing, const DacEntries& against, const DacEntries& dac) {
    std::string entries;
    unsigned count = 0;
    for (size_t entry = 0; entry < 256; ++entry) {
        if (std::equal(&dac[3 * entry], &dac[3 * entry + 3], &against[3 * entry])) continue;
        ++count;
        if (!entries.empty()) entries += ',';
        // The colour from `against` stands left of the arrow and the one from `dac` right, both in
        // six-bit values: 5:000000>3f0000 means entry 5 went from black to full red. Swapping the
        // arguments reverses the reading.
        entries.append(std::to_string(entry)).append(":").append(hex_colour(&against[3 * entry]));
        entries.append(">").append(hex_colour(&dac[3 * entry]));
    }
    std::string line;
    add(line, "differ", std::to_string(differing));
    add(line, "dac_differ", std::to_string(count));
    // With no differing entry the key is left out, as an empty value would follow its equals sign.
    if (!entries.empty()) add(line, "dac_entries", entries);
    return line;
}

}  // namespace retrace
