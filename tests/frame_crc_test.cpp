// Frame checksums equal zlib's CRC-32 of the RGB888 picture a shot stores; --frame-crc lists them.
#include "host/core/frame_crc.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "host/shots/frame_crc_list.hpp"
#include "patterned_frame.hpp"
#include "platform/dac.hpp"
#include "png_reader.hpp"
#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

using testing::read_file;
using testing::run_retrace;
using testing::TempDir;

// Walks the picture row by row and feeds the expanded components in palette order, so the result
// depends on what is drawn and not on how frame_crc goes about it. Reading through frame.at keeps
// bytes outside width and height out of the sum.
uint32_t zlib_crc_of_rgb(const IndexedFrame& frame) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            for (int c = 0; c < 3; ++c)
                rgb.push_back(expand_six_bits(frame.palette[frame.at(x, y) * 3u + c]));
        }
    }
    return static_cast<uint32_t>(crc32(0, rgb.data(), static_cast<uInt>(rgb.size())));
}

TEST(FrameCrc, EqualsZlibOverTheShotColoursInBothModes) {
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{720, 400}}) {
        const auto frame = testing::patterned_frame(width, height);
        EXPECT_EQ(frame_crc(*frame), zlib_crc_of_rgb(*frame)) << width << "x" << height;
    }
}

TEST(FrameCrc, SeesOneChangedPaletteEntryAndOnePixel) {
    auto frame = testing::patterned_frame(320, 200);
    const uint32_t before = frame_crc(*frame);
    // The entry is taken from a pixel that is drawn; a change to an unused entry would not show in
    // the picture. The + 2 picks the last of its three components.
    frame->palette[frame->at(10, 10) * 3u + 2] ^= 1;
    const uint32_t recoloured = frame_crc(*frame);
    EXPECT_NE(recoloured, before);
    // Index 199 * 320 + 319 is 63999, the last pixel. The palette change is still in place, so the
    // comparison is with recoloured and not with before.
    frame->pixels[199 * 320 + 319] ^= 1;
    EXPECT_NE(frame_crc(*frame), recoloured);
}

// An empty text passes too, so the caller checks the length as well.
bool is_lowercase_hex(const std::string& text) {
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The frame numbers and CRCs of a list, checking every line's form on the way.
std::map<uint32_t, std::string> parse_list(const std::string& text) {
    std::map<uint32_t, std::string> crcs;
    std::istringstream lines(text);
    uint32_t expected = 0;
    // The expected number grows with each line, so a skipped or repeated frame fails from that
    // line on.
    for (std::string line; std::getline(lines, line); ++expected) {
        const std::string number = std::to_string(expected);
        // The CRC starts after the number and one space, at index 3 for frame 12. The min keeps
        // substr from throwing on a line that is too short; the CRC is then empty and fails the
        // length check.
        const std::string crc = line.substr(std::min(line.size(), number.size() + 1));
        EXPECT_EQ(line.substr(0, number.size() + 1), number + " ") << "frames count up from 0";
        EXPECT_TRUE(crc.size() == 8 && is_lowercase_hex(crc)) << line;
        crcs[expected] = crc;
    }
    return crcs;
}

std::string crc_of_shot(const std::filesystem::path& png_path) {
    testing::DecodedPng png;
    EXPECT_TRUE(testing::decode_png(png_path.string(), png)) << png_path;
    std::vector<uint8_t> rgb;
    for (const uint8_t index : png.pixels)
        rgb.insert(rgb.end(), png.palette[index].begin(), png.palette[index].end());
    // Eight digits and the terminator. The zero padding matters because the result is compared as
    // text: 0x1a2b has to read 00001a2b.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", crc32(0L, rgb.data(), static_cast<uInt>(rgb.size())));
    return hex;
}

TEST(FrameCrcTest, EachLineMatchesTheShotOfItsFrameInBothScreenModesAndThroughFades) {
    TempDir dir;
    // The opening's text, its fade to black (frames 242 to 283, the palette alone changes),
    // black and the first title.
    const auto result = run_retrace({"--headless", "--time", "10:00:00.00", "--key", "420:01",
                                     "--frame-crc", "crc.txt", "--shot", "0-2,240-310,420"},
                                    dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto crcs = parse_list(read_file(dir.path() / "crc.txt"));
    EXPECT_EQ(crcs.size(), 421u) << "frame 0 and the 420 frames of the run";
    size_t shots = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("frame-")) continue;
        ++shots;
        // The five digits after the six characters of "frame-" are the frame number. Directory
        // order is unspecified, so each shot looks up its own line, and at() throws if the list
        // lacks that frame.
        ASSERT_EQ(crcs.at(static_cast<uint32_t>(std::stoul(name.substr(6, 5)))),
                  crc_of_shot(entry.path()))
            << name;
    }
    // Frames 0-2, 240-310 and 420. Without this count the loop would also pass if no shot had been
    // written.
    EXPECT_EQ(shots, 3u + 71u + 1u);
    EXPECT_NE(crcs.at(0), crcs.at(420)) << "a text frame and a picture differ";
}

TEST(FrameCrcTest, CoversEveryVisibleColourBitAndNothingBeyondThePicture) {
    const auto frame = testing::patterned_frame(320, 200);
    const uint32_t original = frame_crc(*frame);

    auto beyond = testing::patterned_frame(320, 200);
    // Pixels 0 to 63999 are the picture, so index 64000 is the first byte behind it.
    beyond->pixels[320 * 200] ^= 0xFF;
    EXPECT_EQ(frame_crc(*beyond), original) << "bytes past the rows are not the picture";

    for (size_t component = 0; component < 3; ++component) {
        // A fresh frame for each component, so an earlier change cannot hide that a later one goes
        // unnoticed.
        auto changed = testing::patterned_frame(320, 200);
        const size_t entry = changed->at(319, 199) * 3u + component;
        changed->palette[entry] ^= 0x01;
        EXPECT_NE(frame_crc(*changed), original) << "lowest bit of component " << component;
    }
}

TEST(FrameCrcTest, AFailedRunLeavesTheOldListAndAFullDeviceIsAnError) {
    const auto full = run_retrace({"--headless", "--key", "5:01", "--frame-crc", "/dev/full"});
    EXPECT_EQ(full.exit_code, 1);
    EXPECT_EQ(full.err, "retrace: cannot write '/dev/full': No space left on device\n");
#ifndef RETRACE_HAS_RECORDER
    // The skip returns from the test here, after the full-device check has already run.
    GTEST_SKIP() << "the failing run below needs the recorder";
#endif
    TempDir dir;
    TempDir bin;
    std::ofstream(dir.path() / "crc.txt") << "the user's list\n";
    // A stand-in ffmpeg that takes every frame and then fails: the run fails at its very end.
    std::ofstream(bin.path() / "ffmpeg") << "#!/bin/sh\ncat >/dev/null\nexit 1\n";
    std::filesystem::permissions(bin.path() / "ffmpeg", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    const auto failed = run_retrace(
        {"--headless", "--key", "5:01", "--frame-crc", "crc.txt", "--record", "run.mkv"},
        dir.path(), {{"PATH", bin.path().string() + ":" + path}});
    EXPECT_EQ(failed.exit_code, 1) << failed.err;
    EXPECT_EQ(read_file(dir.path() / "crc.txt"), "the user's list\n");
    EXPECT_EQ(dir.entries(), 1u) << "no temporary left";
}

}  // namespace
}  // namespace retrace
