// --record clip.apng: the chunks as a player reads them, their delays and the decoded pictures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <sstream>

#include "driver/scene_table.hpp"
#include "host/core/host_error.hpp"
#include "host/record/apng_recorder.hpp"
#include "host/record/timed_yuv_stream.hpp"
#include "video_probe.hpp"

namespace retrace {
namespace {

using testing::ffmpeg_missing;
using testing::kNoFfmpeg;
using testing::run_retrace;
using testing::TempDir;

// These tests check animated PNG recordings by reading the written file back. Most record a clip
// with the program itself; one drives ApngRecorder directly. read_animation gathers the chunks,
// changes_of derives from the run's CRC list which frames should start a picture, and
// expect_exact_times pairs the two by position, so entry i of one belongs to entry i of the other.
// expect_pictures_match_shots then compares decoded pixels with shots, which the same run must
// have taken of those frames.
constexpr char kPinnedTime[] = "10:00:00.00";

// PNG stores its numbers with the highest byte first. The cast to uint8_t matters where char is
// signed: a byte of 0x80 or more would otherwise fill the upper bits with ones. Bytes 00 00 01 40
// give 320. The caller must see to it that four bytes follow `at`.
uint32_t be32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

uint32_t be16(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) << 8 |
                                 static_cast<uint8_t>(bytes[at + 1]));
}

struct FrameControl {
    uint32_t sequence, width, height, x, y, delay_numerator, delay_denominator;
};

// What a player reads of an animated PNG, every chunk's CRC checked on the way.
struct Animation {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t colour_type = 0;
    uint32_t frames = 0;  // as the animation control counts them
    // Starts at 1 so that a file without an animation control cannot pass for one that loops for
    // ever, which is 0.
    uint32_t plays = 1;
    std::vector<FrameControl> controls;
    // The first picture's data is in plain IDAT chunks, which carry no sequence number, so this
    // list starts with the second picture.
    std::vector<uint32_t> data_sequence;  // of the frame data chunks
    bool ends = false;
    bool crcs_good = true;
};

Animation read_animation(const std::filesystem::path& file) {
    const std::string bytes = testing::read_file(file);
    Animation a;
    // An EXPECT and not an ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes is the
    // smallest there can be and fewer end the walk.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = be32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        const size_t data = at + 8;
        const auto* start = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        // The CRC covers the type and the data but not the length, hence the start 4 bytes into
        // the chunk and the 4 bytes added to the length.
        if (crc32(0, start, length + 4) != be32(bytes, data + length)) a.crcs_good = false;
        if (type == "IHDR") {
            a.width = be32(bytes, data);
            a.height = be32(bytes, data + 4);
            // Byte 9 follows the width, the height and the one byte of bit depth.
            a.colour_type = static_cast<uint8_t>(bytes[data + 9]);
        } else if (type == "acTL") {
            a.frames = be32(bytes, data);
            a.plays = be32(bytes, data + 4);
        } else if (type == "fcTL") {
            // The values must stand in the order of FrameControl's fields. The two delay halves
            // are 16 bits wide, which is what limits the length of a single delay.
            a.controls.push_back({be32(bytes, data), be32(bytes, data + 4), be32(bytes, data + 8),
                                  be32(bytes, data + 12), be32(bytes, data + 16),
                                  be16(bytes, data + 20), be16(bytes, data + 22)});
        } else if (type == "fdAT") {
            a.data_sequence.push_back(be32(bytes, data));
        } else if (type == "IEND") {
            a.ends = true;
        }
        at = data + length + 4;
    }
    return a;
}

// The frames (numbered as the run counts them) whose colours differ from the frame before, by
// a frame CRC list, which gives a repeated picture the CRC of the one before.
std::vector<uint32_t> changes_of(const std::filesystem::path& crc_list) {
    std::istringstream lines(testing::read_file(crc_list));
    std::vector<uint32_t> changes;
    std::string last;
    for (uint32_t frame; lines >> frame;) {
        std::string crc;
        lines >> crc;
        // The first frame always starts a picture, whatever its CRC. Lines of frames 250, 251 and
        // 252 with CRCs a, a and b give 250 and 252.
        if (changes.empty() || crc != last) changes.push_back(frame);
        last = crc;
    }
    return changes;
}

// Every picture starts within 1 ms of its first frame's exact time, and the last lasts until the
// clip's end; the sequence numbers run on without a gap.
void expect_exact_times(const Animation& a, const std::vector<uint32_t>& changes, uint32_t first,
                        uint32_t frames) {
    // Must stop the check on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(a.controls.size(), changes.size());
    EXPECT_EQ(a.frames, changes.size());
    EXPECT_EQ(a.plays, 0u) << "loops for ever";
    double start = 0;
    uint32_t sequence = 0;
    for (size_t i = 0; i < a.controls.size(); ++i) {
        const FrameControl& c = a.controls[i];
        // The factor is made a double before the division, so the ticks are not cut to whole
        // seconds. A picture starting two frames into the clip is due at about 28.5 ms.
        const double exact = (changes[i] - first) * double{kVgaTicksPerFrame} / kVgaTicksPerSecond;
        // `start` is the sum of all the delays before this picture, so rounding each delay by
        // itself would let the error grow past the limit in a long clip.
        EXPECT_LE(std::fabs(start - exact), 0.001) << "picture " << i << ", frame " << changes[i];
        ASSERT_GT(c.delay_denominator, 0u);
        // Players stretch delays of 10 ms and less.
        EXPECT_GT(c.delay_numerator * 1000, 10 * c.delay_denominator) << "picture " << i;
        start += double(c.delay_numerator) / c.delay_denominator;
        EXPECT_EQ(c.sequence, sequence) << "picture " << i;
        // The first picture uses up one number, for its frame control. Each later one uses two,
        // for its control and its single data chunk, so the controls are numbered 0, 1, 3, 5 and
        // so on.
        sequence += i == 0 ? 1 : 2;
    }
    EXPECT_NEAR(start, frames * double{kVgaTicksPerFrame} / kVgaTicksPerSecond, 0.001);
    // Data chunk i belongs to picture i + 1 and takes the number right after that picture's
    // control: the first has 2, behind control 1.
    for (size_t i = 0; i < a.data_sequence.size(); ++i)
        EXPECT_EQ(a.data_sequence[i], a.controls[i + 1].sequence + 1);
}

// The decoded pictures that start at `frames` equal those frames' shots scaled; ffmpeg's own
// decoder puts each picture together from its changed part.
void expect_pictures_match_shots(const TempDir& dir, const std::string& file,
                                 const std::vector<uint32_t>& changes,
                                 const std::vector<uint32_t>& frames, int width, int height) {
    std::vector<int> indices;
    for (const uint32_t frame : frames) {
        // A frame that only repeats the one before has no picture of its own, so callers may name
        // only frames where the colours change.
        const auto at = std::find(changes.begin(), changes.end(), frame);
        ASSERT_NE(at, changes.end()) << "no picture starts at frame " << frame;
        indices.push_back(static_cast<int>(at - changes.begin()));
    }
    const auto decoded =
        testing::decode_frames(dir.path() / file, indices, static_cast<size_t>(width * height * 3));
    ASSERT_EQ(decoded.size(), frames.size());
    FrameScaler scaler(width, height);
    for (size_t i = 0; i < frames.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05u.png", frames[i]);
        const auto shot = testing::frame_of_shot(dir.path() / name);
        ASSERT_TRUE(shot) << name;
        const auto expected = scaler.scale(*shot);
        // The comparison runs over the length of the scaled shot, three bytes a pixel, the size
        // that decode_frames was asked for.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded[i].begin()))
            << "the picture of frame " << frames[i] << " differs from its shot";
    }
}

TEST(ApngTest, AFireClipIsLosslessLoopsAndStartsEveryPictureOnTime) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    const uint32_t first = *first_frame_of("fire");
    const uint32_t last = *last_frame_of("fire");
    const auto result =
        run_retrace({"--headless", "--time", kPinnedTime, "--from", "fire", "--to", "fire",
                     "--record", "fire.apng", "--frame-crc", "fire.crc", "--shot", "all"},
                    dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.err.find("retrace: recorded 304 frames to fire.apng"), std::string::npos);

    const Animation a = read_animation(dir.path() / "fire.apng");
    EXPECT_TRUE(a.crcs_good);
    EXPECT_TRUE(a.ends);
    EXPECT_EQ(a.width, 640u) << "the size for chats and pages";
    EXPECT_EQ(a.height, 480u);
    EXPECT_EQ(a.colour_type, 2u) << "RGB: the palette changes from frame to frame";
    const std::vector<uint32_t> changes = changes_of(dir.path() / "fire.crc");
    // Strictly fewer pictures than frames, or the clip would not show that repeated frames are
    // merged into a longer delay.
    ASSERT_LT(changes.size(), 304u) << "the closing fade repeats frames";
    expect_exact_times(a, changes, first, last - first + 1);

    // The first picture is stored whole; the others are built up by the decoder from the parts
    // before them, so the last one depends on the whole chain.
    expect_pictures_match_shots(dir, "fire.apng", changes,
                                {changes[0], changes[1], changes[120], changes.back()}, 640, 480);
}

TEST(ApngTest, AClipOfTheTitlesAtItsOwnSizeChangesOnlyWhatChanged) {
    if (ffmpeg_missing()) GTEST_SKIP() << kNoFfmpeg;
    TempDir dir;
    // The fade of the text, the title picture, its hold and the start of its wipe.
    const auto result = run_retrace({"--headless", "--time", kPinnedTime, "--from", "250", "--to",
                                     "460", "--record", "titles.apng", "--record-size", "320x240",
                                     "--frame-crc", "titles.crc", "--shot", "250,304,430,460"},
                                    dir.path());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const Animation a = read_animation(dir.path() / "titles.apng");
    EXPECT_EQ(a.width, 320u);
    EXPECT_EQ(a.height, 240u);
    const std::vector<uint32_t> changes = changes_of(dir.path() / "titles.crc");
    // Both ends count: 460 - 250 + 1 is 211 frames.
    expect_exact_times(a, changes, 250, 211);
    // A wipe line changes a few rows of the picture: only those are stored.
    const FrameControl& wipe = a.controls.back();
    EXPECT_EQ(wipe.width, 320u);
    EXPECT_LT(wipe.height, 10u);
    EXPECT_GT(wipe.y, 0u);

    // Frame 460 ends the clip and has to start a picture here, so the last control examined above
    // is the one of that frame.
    expect_pictures_match_shots(dir, "titles.apng", changes, {250, 304, 430, 460}, 320, 240);
}

TEST(ApngTest, AHoldLongerThanASixteenBitDelayIsSplitAndKeepsItsLength) {
    TempDir dir;
    auto frame = std::make_unique<IndexedFrame>();
    frame->width = 320;
    frame->height = 200;
    // The palette has three values an entry, so index 3 is the red of entry 1. Pixel 0 alone uses
    // that entry, and the picture is not one flat colour.
    frame->palette[3] = 63;
    frame->pixels[0] = 1;
    // 5,000 frames of one picture: 71 s, more than 65,535 ms.
    constexpr uint32_t kFrames = 5000;
    ApngRecorder recorder;
    recorder.open((dir.path() / "held.apng").string(), 64, 48);
    for (uint32_t i = 0; i < kFrames; ++i)
        recorder.write_frame(*frame);
    recorder.finish();
    recorder.commit();
    EXPECT_EQ(recorder.frames_written(), kFrames);
    const Animation a = read_animation(dir.path() / "held.apng");
    EXPECT_TRUE(a.crcs_good);
    // About 71,340 ms does not fit in one delay of at most 65,535 ms but does fit in two.
    ASSERT_EQ(a.controls.size(), 2u);
    EXPECT_EQ(a.frames, 2u);
    uint32_t milliseconds = 0;
    for (const FrameControl& c : a.controls) {
        EXPECT_EQ(c.delay_denominator, 1000u);
        milliseconds += c.delay_numerator;
    }
    // The parts of the split delay must add up to the start time of the frame that would follow
    // the hold.
    EXPECT_EQ(milliseconds, apng_start_milliseconds(kFrames));
    // A picture in the file cannot be empty, so the second part of the hold is stored as the
    // smallest rectangle there is.
    EXPECT_EQ(a.controls[1].width, 1u) << "the rest of the hold changes nothing";
}

TEST(ApngTest, APipeCannotTakeOneAndNothingIsLeft) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir.path() / "pipe.apng").c_str(), 0600), 0);
    // The key at frame 5 would end the run early if recording were to start after all.
    const auto result =
        run_retrace({"--headless", "--record", "pipe.apng", "--key", "5:01"}, dir.path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "retrace: cannot record to 'pipe.apng': an animated PNG is written to a file, not a "
              "pipe or device\n");
    EXPECT_TRUE(result.out.empty());
    // The one entry is the pipe itself: it is neither replaced nor removed, and no temporary file
    // stays beside it.
    EXPECT_EQ(dir.entries(), 1u);
}

}  // namespace
}  // namespace retrace
