// The B800h window's runs: wrapping at the window's end and the count of bytes written.
#include "platform/text_memory.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace retrace {
namespace {

// A run leaves the same window as its bytes written one by one, wherever it starts.
TEST(TextMemoryTest, RunsEqualByteByByteWritesAndWrapAtTheWindowsEnd) {
    struct Case {
        uint16_t offset;
        size_t count;
    };
    const Case cases[] = {{0, 6400}, {0x7FF0, 40}, {0xFFFE, 5}, {8000 - 160, 6400}, {3, 0x8000}};
    std::vector<uint8_t> source(0x8000);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 13 + i / 160);
    for (const Case& c : cases) {
        auto run = std::make_unique<TextMemory>();
        auto bytes = std::make_unique<TextMemory>();
        run->write_run(c.offset, source.data(), c.count);
        for (size_t i = 0; i < c.count; ++i)
            bytes->write(static_cast<uint16_t>(c.offset + i), source[i]);
        for (size_t o = 0; o < kTextWindowSize; ++o)
            ASSERT_EQ(run->data()[o], bytes->data()[o]) << "run at " << c.offset << ", byte " << o;
        EXPECT_EQ(run->bytes_written(), c.count);
        EXPECT_EQ(bytes->bytes_written(), c.count);
    }
}

}  // namespace
}  // namespace retrace
