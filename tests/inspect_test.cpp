// --inspect and --against, checked against the --shot files of the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/options.hpp"
#include "png_reader.hpp"
#include "run_retrace.hpp"
#include "temp_dir.hpp"

namespace retrace {
namespace {

using testing::DecodedPng;
using testing::ProcessResult;
using testing::TempDir;

constexpr const char* kTime = "09:05:30.25";

// The key=value facts of the one line --inspect leaves on stderr.
std::map<std::string, std::string> facts_of(const std::string& err) {
    std::map<std::string, std::string> facts;
    std::istringstream words(err);
    for (std::string word; words >> word;) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos) facts[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return facts;
}

ProcessResult inspect(const TempDir& dir, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--headless", "--time", kTime});
    return testing::run_process(RETRACE_BINARY, arguments, dir.path());
}

DecodedPng shot(const TempDir& dir, uint32_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05u.png", frame);
    DecodedPng png;
    EXPECT_TRUE(testing::decode_png((dir.path() / name).string(), png)) << name;
    return png;
}

uint8_t index_at(const DecodedPng& png, int x, int y) {
    return png.pixels[static_cast<size_t>(y * png.width + x)];
}

struct PixelCase {
    uint32_t frame;
    int x;
    int y;
    const char* scene;
    const char* written_by;
};

// A pixel of each kind of scene, a mode set's clear among them.
const PixelCase kPixels[] = {
    {400, 100, 50, "title_1", "title_1/6"},    {1100, 160, 100, "trail_1", "trail_1/12"},
    {1500, 100, 100, "wobble", "wobble/14"},   {2400, 150, 100, "rotation", "rotation/17"},
    {3000, 160, 150, "trail_2", "trail_2/22"}, {3300, 160, 100, "fire", "fire/25"},
    {3700, 100, 100, "credits", "credits/29"}, {4200, 360, 200, "finale", "finale/34"},
};

// Given a pixel's report, the shots of every frame from the one it names to the one asked
// about show the reported index there, and the frame before it showed something else or the
// byte was written with what it held.
TEST(InspectTest, APixelKeepsItsIndexFromTheFrameThatWroteItToTheFrameAsked) {
    for (const PixelCase& pixel : kPixels) {
        SCOPED_TRACE(pixel.frame);
        TempDir dir;
        std::ostringstream target_text;
        target_text << pixel.frame << ':' << pixel.x << ',' << pixel.y;
        const std::string target = target_text.str();
        const ProcessResult probe = inspect(dir, {"--inspect", target});
        ASSERT_EQ(probe.exit_code, 0) << probe.err;
        auto facts = facts_of(probe.err);
        EXPECT_EQ(facts["frame"], std::to_string(pixel.frame));
        EXPECT_EQ(facts["scene"], pixel.scene);
        EXPECT_EQ(facts["written_by"], pixel.written_by);
        const uint32_t written_at = std::stoul(facts["written_at"]);
        ASSERT_GE(written_at, 1u);
        ASSERT_LE(written_at, pixel.frame);

        // The same run again with the shots: the facts are those of an exact replay.
        std::ostringstream range;
        range << written_at - 1 << '-' << pixel.frame;
        const ProcessResult shots = inspect(dir, {"--inspect", target, "--shot", range.str()});
        ASSERT_EQ(shots.exit_code, 0) << shots.err;
        EXPECT_EQ(facts_of(shots.err), facts);
        const uint8_t index = static_cast<uint8_t>(std::stoul(facts["index"]));
        for (uint32_t frame = written_at; frame <= pixel.frame; ++frame)
            ASSERT_EQ(index_at(shot(dir, frame), pixel.x, pixel.y), index) << frame;
        const DecodedPng last = shot(dir, pixel.frame);
        const auto& rgb = last.palette[index];
        char rgb8[8];
        std::snprintf(rgb8, sizeof rgb8, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(facts["rgb8"], rgb8);
    }
}

// The fire draws every frame: the frame its pixel's report names is where the shots change.
TEST(InspectTest, AFirePixelIsWrittenByTheFireAtTheFrameWherePicturesChange) {
    TempDir dir;
    const ProcessResult run = inspect(dir, {"--inspect", "3300:50,199", "--shot", "3290-3300"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    auto facts = facts_of(run.err);
    EXPECT_EQ(facts["written_by"], "fire/25");
    const uint32_t written_at = std::stoul(facts["written_at"]);
    EXPECT_EQ(written_at, 3300u);
    EXPECT_NE(index_at(shot(dir, written_at - 1), 50, 199),
              index_at(shot(dir, written_at), 50, 199));
}

struct Pair {
    uint32_t against;
    uint32_t frame;
};

// Given two frames, differ counts the pixels whose index differs in their shots and the DAC
// entries named are exactly those whose shot palettes differ; other sizes differ everywhere.
TEST(InspectTest, DifferCountsWhatTheTwoShotsShow) {
    const Pair pairs[] = {{3200, 3300}, {2026, 2027}, {1500, 1501}, {3300, 3200}, {4100, 3700}};
    for (const Pair pair : pairs) {
        SCOPED_TRACE(pair.frame);
        TempDir dir;
        std::ostringstream both;
        both << pair.against << ',' << pair.frame;
        const ProcessResult run =
            inspect(dir, {"--inspect", std::to_string(pair.frame), "--against",
                          std::to_string(pair.against), "--shot", both.str()});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        auto facts = facts_of(run.err);
        const DecodedPng a = shot(dir, pair.against);
        const DecodedPng b = shot(dir, pair.frame);
        uint32_t differing =
            static_cast<uint32_t>(std::max(a.width * a.height, b.width * b.height));
        if (a.width == b.width && a.height == b.height) {
            differing = 0;
            for (size_t i = 0; i < a.pixels.size(); ++i)
                differing += a.pixels[i] != b.pixels[i];
        }
        EXPECT_EQ(facts["against"], std::to_string(pair.against));
        EXPECT_EQ(facts["differ"], std::to_string(differing));
        std::vector<int> entries;
        for (int entry = 0; entry < 256; ++entry) {
            if (a.palette[static_cast<size_t>(entry)] != b.palette[static_cast<size_t>(entry)])
                entries.push_back(entry);
        }
        EXPECT_EQ(facts["dac_differ"], std::to_string(entries.size()));
        // The entries listed, without their values: the shots carry them 8-bit.
        std::vector<int> listed;
        std::istringstream items(facts["dac_entries"]);
        for (std::string item; std::getline(items, item, ',');)
            listed.push_back(std::stoi(item.substr(0, item.find(':'))));
        EXPECT_EQ(listed, entries);
    }
}

TEST(InspectTest, TheRunStopsAfterTheLastFrameItNeedsAndKeepsItsShots) {
    TempDir dir;
    const ProcessResult run =
        inspect(dir, {"--inspect", "40", "--against", "90", "--stats", "--shot", "1-90"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("frames=91 "), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "frame-00090.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "frame-00091.png"));
    EXPECT_EQ(facts_of(run.err)["scene_frame"], "40");
    EXPECT_EQ(run.out, "The audience is inhaling...");
}

// A frame the run never reaches, or a pixel outside the frame, ends in one line and no facts.
TEST(InspectTest, WhatTheRunCannotAnswerIsOneLineAndAFailure) {
    TempDir dir;
    const ProcessResult early = inspect(dir, {"--key", "300:01", "--inspect", "400"});
    EXPECT_EQ(early.exit_code, 1);
    EXPECT_EQ(early.err.find("frame="), std::string::npos) << early.err;
    EXPECT_NE(early.err.find("retrace: --inspect: the run ended at frame"), std::string::npos)
        << early.err;
    const ProcessResult outside = inspect(dir, {"--inspect", "700:400,100"});
    EXPECT_EQ(outside.exit_code, 2);
    EXPECT_EQ(std::count(outside.err.begin(), outside.err.end(), '\n'), 1) << outside.err;
    EXPECT_NE(outside.err.find("the frame is 320x200"), std::string::npos) << outside.err;
}

TEST(InspectOptionsTest, BadValuesAreRefusedBeforeAnyFrameRuns) {
    const std::vector<std::vector<std::string>> refused = {
        {"--headless", "--inspect", "0"},
        {"--headless", "--inspect", "4559"},
        {"--headless", "--inspect", "x"},
        {"--headless", "--inspect", "5:"},
        {"--headless", "--inspect", "5:1"},
        {"--headless", "--inspect", "5:1,"},
        {"--headless", "--inspect", "5:-1,2"},
        {"--headless", "--inspect", "5:720,0"},
        {"--headless", "--inspect", "5:0,400"},
        {"--headless", "--inspect", "5:1,2,3"},
        {"--headless", "--inspect", "5", "--against", "0"},
        {"--headless", "--inspect", "5", "--against", "9x"},
        {"--headless", "--against", "5"},
        {"--inspect", "5"},
        {"--headless", "--inspect", "5", "--inspect", "6"},
    };
    for (const auto& arguments : refused) {
        const OptionsResult result = parse_options(arguments);
        EXPECT_FALSE(result.error.empty()) << arguments.back();
    }
    const OptionsResult good =
        parse_options({"--headless", "--against", "4558", "--inspect", "1:719,399"});
    ASSERT_TRUE(good.error.empty()) << good.error;
    ASSERT_TRUE(good.options.inspect);
    EXPECT_EQ(good.options.inspect->frame, 1u);
    EXPECT_EQ(good.options.inspect->pixel, (std::pair<int, int>{719, 399}));
    EXPECT_EQ(good.options.inspect->against, 4558u);
}

}  // namespace
}  // namespace retrace
