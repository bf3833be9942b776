// The Node build against the native program: the same frames, statistics and option errors.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/png_reader.hpp"
#include "tests/run_retrace.hpp"
#include "tests/temp_dir.hpp"

namespace retrace::testing {
namespace {

ProcessResult run_node_build(const std::vector<std::string>& arguments,
                             const std::filesystem::path& directory = ".") {
    std::vector<std::string> all{RETRACE_NODE_JS};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_process("node", all, directory);
}

// `N CRC` lines from the native program's shots of every frame, decoded back to RGB.
std::string native_frame_crcs(const std::filesystem::path& shots, uint32_t frames) {
    std::string lines;
    for (uint32_t frame = 0; frame <= frames; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05u.png", frame);
        DecodedPng png;
        EXPECT_TRUE(decode_png((shots / name).string(), png)) << name;
        std::vector<uint8_t> rgb;
        rgb.reserve(png.pixels.size() * 3);
        for (const uint8_t index : png.pixels)
            rgb.insert(rgb.end(), png.palette[index].begin(), png.palette[index].end());
        char line[32];
        std::snprintf(line, sizeof line, "%u %08lx\n", frame,
                      crc32(0, rgb.data(), static_cast<uInt>(rgb.size())));
        lines += line;
    }
    return lines;
}

TEST(NodeBuild, EqualsTheNativeRunFrameByFrame) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"no keys", {}},
        {"Escape held from the start", {"--key", "0:01"}},
        {"Escape tapped in the wobble", {"--key", "1500:01", "--key", "1503:81"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> common{"--time", "07:30:15.42", "--stats"};
        common.insert(common.end(), c.keys.begin(), c.keys.end());
        std::vector<std::string> native{"--headless", "--shot", "all", "--shot-dir", dir.path()};
        native.insert(native.end(), common.begin(), common.end());
        const ProcessResult expected = run_retrace(native);
        std::vector<std::string> node{"--frame-crc", (dir.path() / "node.crc").string()};
        node.insert(node.end(), common.begin(), common.end());
        const ProcessResult got = run_node_build(node);
        ASSERT_EQ(expected.exit_code, 0) << expected.err;
        EXPECT_EQ(got.exit_code, expected.exit_code) << got.err;
        EXPECT_EQ(got.out, expected.out);
        EXPECT_EQ(got.err, expected.err);
        unsigned frames = 0;
        ASSERT_EQ(std::sscanf(expected.err.c_str(), "frames=%u", &frames), 1);
        EXPECT_EQ(read_file(dir.path() / "node.crc"), native_frame_crcs(dir.path(), frames));
    }
}

TEST(NodeBuild, RefusesWhatItCannotDoBeforeAnyFrame) {
    struct Case {
        std::vector<std::string> arguments;
        int exit_code;
        const char* message;
    };
    TempDir dir;
    const std::string missing = (dir.path() / "no-such-dir" / "out.crc").string();
    const Case cases[] = {
        {{"--shot", "1"}, 2, "'--shot' is not an option of the Node build"},
        {{"--record", "out.mp4"}, 2, "'--record' is not an option of the Node build"},
        {{"--time", "25:00:00.00"}, 2, "--time wants HH:MM:SS.hh"},
        {{"--frame-crc"}, 2, "--frame-crc needs a value"},
        {{"--frame-crc", missing}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const ProcessResult result = run_node_build(c.arguments, dir.path());
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(dir.entries(), 0u);
}

}  // namespace
}  // namespace retrace::testing
