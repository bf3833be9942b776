// Whole runs of the demo: the finale in its place, the screen it ends on, repeatable frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_set.hpp"
#include "driver/demo.hpp"
#include "platform/default_palettes.hpp"
#include "platform/ports.hpp"
#include "platform/scan_out.hpp"
#include "run_retrace.hpp"
#include "test_host.hpp"

namespace retrace {
namespace {

using testing::TestHost;

constexpr char kOutput[] = "The audience is inhaling...Exhale!";

// A run that keeps its machine, so the screen it ends on can be looked at afterwards.
struct FinishedRun {
    explicit FinishedRun(std::function<void(VirtualPc&, uint32_t)> on_retrace = {}) {
        host.on_retrace = std::move(on_retrace);
        pc->boot_to_prompt("retrace");
        host.start(*pc);
        exit_code = run_program(*pc, demo_main);
    }
    TestHost host;
    std::unique_ptr<VirtualPc> pc = std::make_unique<VirtualPc>(host);
    int exit_code = -1;
};

bool in_80x50(const VirtualPc& pc) {
    return pc.bios().mode == VideoMode::kText80x25 && pc.bios().text_rows() == 50;
}

// Every frame from the scroll-in to the last fade frame is 80×50 text, and none shows a
// lit cursor cell: cell 0, the cursor's place, stays all background on every frame.
TEST(WholeRunTest, FinaleShowsItsFramesInEightyByFiftyWithoutACursor) {
    int finale_frames = 0;
    std::vector<uint8_t> first_hold_screen;
    FinishedRun run([&](VirtualPc& pc, uint32_t) {
        if (!in_80x50(pc)) return;
        if (++finale_frames == 48)
            first_hold_screen.assign(pc.text().data(), pc.text().data() + 8000);
        IndexedFrame frame;
        scan_out(pc, frame);
        ASSERT_EQ(pc.crtc().cursor_location(), 0);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(frame.at(x, y), 0) << "finale frame " << finale_frames;
        }
    });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(finale_frames, 470);
    ASSERT_EQ(first_hold_screen.size(), 8000u);
    for (size_t i = 0; i < 8000; ++i) {
        const size_t row = i / 160;
        const uint8_t expected = row < 4    ? (i % 2 == 0 ? ' ' : kBlankAttribute)
                                 : row < 44 ? text_picture[i - 4 * 160]
                                            : text_picture[39 * 160 + i % 160];
        ASSERT_EQ(first_hold_screen[i], expected) << "row " << row << ", byte " << i % 160;
    }
}

// Lines 13 and 14 of cell 7, the cursor's shape in the mode's own 16-line cells.
bool cursor_lit_behind_the_message(const VirtualPc& pc) {
    IndexedFrame frame;
    scan_out(pc, frame);
    const uint8_t grey = kAttributeColourEntries[7];
    bool lit = true;
    for (int x = 63; x < 72; ++x)
        lit &= frame.at(x, 13) == grey && frame.at(x, 14) == grey;
    return lit && frame.at(63, 12) == 0 && frame.at(63, 15) == 0;
}

// The full run, and Escape in the finale's hold, when 80×50 text is in force with every
// colour faded: both end on the same freshly set 80×25 screen.
TEST(WholeRunTest, EndsOnEightyByTwentyFiveWithTheMessageAndABlinkingCursor) {
    struct Case {
        const char* name;
        bool escape_in_the_finale;
    };
    for (const Case& c : {Case{"full run", false}, Case{"Escape in the finale's hold", true}}) {
        int finale_frames = 0;
        FinishedRun run([&](VirtualPc& pc, uint32_t) {
            if (c.escape_in_the_finale && in_80x50(pc) && ++finale_frames == 100) {
                pc.keyboard().deliver(kScanEscapeDown);
            }
        });
        VirtualPc& pc = *run.pc;
        EXPECT_EQ(run.exit_code, 0) << c.name;
        EXPECT_EQ(run.host.console, kOutput) << c.name;
        EXPECT_EQ(pc.bios().mode, VideoMode::kText80x25) << c.name;
        EXPECT_EQ(pc.bios().text_rows(), 25) << c.name;
        EXPECT_EQ(pc.dac().entries(), text_mode_default_dac()) << c.name;
        const std::string message = "Exhale!";
        for (uint16_t cell = 0; cell < 80 * 25; ++cell) {
            const char expected = cell < message.size() ? message[cell] : ' ';
            ASSERT_EQ(pc.text().read(2 * cell), static_cast<uint8_t>(expected))
                << c.name << " " << cell;
            ASSERT_EQ(pc.text().read(2 * cell + 1), kBlankAttribute) << c.name << " " << cell;
        }
        EXPECT_EQ(pc.crtc().cursor_location(), message.size()) << c.name;
        EXPECT_EQ(pc.crtc().cursor_start(), 13) << c.name;
        EXPECT_EQ(pc.crtc().cursor_end(), 14) << c.name;
        // Frames go on after the program: the cursor comes and goes every 16 of them.
        int lit_frames = 0;
        for (int frame = 0; frame < 64; ++frame) {
            lit_frames += cursor_lit_behind_the_message(pc);
            for (int read = 0; read < 3; ++read)
                pc.in(kInputStatus1);
        }
        EXPECT_EQ(lit_frames, 32) << c.name;
    }
}

// FNV-1a over 8-byte words of the scanned-out picture and its palette.
uint64_t frame_hash(const VirtualPc& pc, IndexedFrame& frame) {
    scan_out(pc, frame);
    uint64_t hash = 0xcbf29ce484222325u ^ static_cast<uint64_t>(frame.width);
    auto mix = [&hash](const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, bytes + i, std::min<size_t>(8, count - i));
            hash = (hash ^ word) * 0x100000001b3u;
        }
    };
    mix(frame.pixels.data(), static_cast<size_t>(frame.width * frame.height));
    mix(frame.palette.data(), frame.palette.size());
    return hash;
}

TEST(WholeRunTest, TwoRunsShowTheSameFrames) {
    std::vector<uint64_t> first, second;
    auto frame = std::make_unique<IndexedFrame>();
    FinishedRun one([&](VirtualPc& pc, uint32_t) { first.push_back(frame_hash(pc, *frame)); });
    FinishedRun two([&](VirtualPc& pc, uint32_t) { second.push_back(frame_hash(pc, *frame)); });
    ASSERT_EQ(first.size(), one.pc->frames());
    ASSERT_EQ(first.size(), second.size());
    for (size_t k = 0; k < first.size(); ++k)
        ASSERT_EQ(first[k], second[k]) << "frame " << k + 1;
    EXPECT_NE(first.front(), first.back());
}

TEST(WholeRunTest, ProgramPlaysEveryFrameAndPrintsBothMessages) {
    const auto result = testing::run_retrace({"--headless", "--stats", "--time", "09:05:30.25"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, kOutput);
    EXPECT_EQ(result.err, "frames=4558 polls=3787 exit=0\n");
}

}  // namespace
}  // namespace retrace
