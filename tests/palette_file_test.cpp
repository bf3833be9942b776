// P in study mode: the DAC saved as a GIMP palette beside the screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/core/host_error.hpp"
#include "host/shots/screenshot.hpp"
#include "run_retrace.hpp"

namespace retrace {
namespace {

// Saves a DAC as a palette text file and reads it back, comparing each entry with its six-bit
// source expanded to eight bits. It also checks that a second save for the same frame gets a new
// name, and that a failed save throws and adds nothing to the folder.
TEST(PaletteFile, EveryEntryReadsBackAsItsEightBitColour) {
    DacEntries dac{};
    // The components of an entry lie 11 apart modulo 64, so swapped channels would show: entry 1
    // is 34, 45, 56.
    for (size_t i = 0; i < dac.size(); ++i)
        dac[i] = static_cast<uint8_t>((i * 11 + i / 3) % 64);
    dac[255 * 3] = 63;
    testing::TempDir dir;
    const auto first = save_palette(dac, 1234, dir.path());
    const auto second = save_palette(dac, 1234, dir.path());
    EXPECT_EQ(first.filename(), "retrace-f01234.gpl");
    EXPECT_EQ(second.filename(), "retrace-f01234-2.gpl") << "a palette saved before is kept";

    std::istringstream text(testing::read_file(first));
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line, "GIMP Palette");
    // Skips the header, however many lines it has, up to the lone # before the entries.
    while (std::getline(text, line) && line != "#") {
    }
    for (size_t entry = 0; entry < 256; ++entry) {
        unsigned r = 0, g = 0, b = 0;
        ASSERT_TRUE(text >> r >> g >> b) << entry;
        // Takes the rest of the line after blue. "\tentry " is 7 characters, so the search from 7
        // finds the space after the index and cuts off what follows it.
        std::getline(text, line);
        // In index order, each named by its index.
        EXPECT_EQ(line.substr(0, line.find(' ', 7)), "\tentry " + std::to_string(entry)) << line;
        EXPECT_EQ(r, expand_six_bits(dac[entry * 3])) << entry;
        EXPECT_EQ(g, expand_six_bits(dac[entry * 3 + 1])) << entry;
        EXPECT_EQ(b, expand_six_bits(dac[entry * 3 + 2])) << entry;
    }
    EXPECT_FALSE(text >> line) << "nothing after the 256 entries";
}

TEST(PaletteFile, AnUnwritableFolderIsAnErrorWithNothingLeft) {
    testing::TempDir dir;
    std::ofstream(dir.path() / "file") << "not a folder";
    // A folder cannot be made below a regular file; the one entry counted next is that file.
    EXPECT_THROW(save_palette({}, 1, dir.path() / "file" / "palettes"), HostError);
    EXPECT_EQ(dir.entries(), 1u);
    const auto made = save_palette({}, 1, dir.path() / "new" / "folder");
    EXPECT_TRUE(std::filesystem::exists(made)) << "the folder is made on first use, as for F12";
}

}  // namespace
}  // namespace retrace
