// Values quoted in messages: control characters escaped, long ones cut, characters kept whole.
#include <gtest/gtest.h>

#include <string>

#include "host/core/shown_value.hpp"

namespace retrace {
namespace {

TEST(ShownValueTest, ControlCharactersAreEscapedAndLongValuesCut) {
    const std::string sixty(60, 'a');
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"plain.txt", "'plain.txt'"},
        {"", "''"},
        {"\x1b[31mred", "'\\x1b[31mred'"},
        {"two\nlines\r\n", "'two\\nlines\\r\\n'"},
        {"tab\there\x7f", "'tab\\there\\x7f'"},
        {std::string("nul\0byte", 8), "'nul\\x00byte'"},
        {sixty, "'" + sixty + "'"},
        {sixty + "b", "'" + sixty + "'..."},
        {"caf\xc3\xa9", "'caf\xc3\xa9'"},
        // The cut counts characters and never splits one.
        {std::string(59, 'a') + "\xc3\xa9\xc3\xa9", "'" + std::string(59, 'a') + "\xc3\xa9'..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown_value(c.value), c.shown) << printable_text(c.value);
}

TEST(ShownValueTest, PrintableTextKeepsEverythingButControlCharacters) {
    EXPECT_EQ(printable_text("retrace: ok \xe2\x9c\x93"), "retrace: ok \xe2\x9c\x93");
    EXPECT_EQ(printable_text("\x07\x08\x1b\x9b"), "\\x07\\x08\\x1b\x9b");
}

}  // namespace
}  // namespace retrace
