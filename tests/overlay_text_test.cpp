// Text broken into the overlay's narrow lines: whole pieces where they fit, cut where not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/study/overlay_text.hpp"

namespace retrace {
namespace {

// Runs flow_pieces and flow_words at small column counts and compares the emitted lines with lists
// written out by hand. The two helpers gather what the callbacks receive. The one for pieces also
// checks that line numbers count up from 0 without gaps and that the returned count equals the
// number of lines emitted.
std::vector<std::string> pieces_in(std::vector<std::string_view> pieces, int columns, int gap) {
    std::vector<std::string> lines;
    const int count = flow_pieces(pieces, columns, gap, [&](int line, std::string_view text) {
        EXPECT_EQ(line, static_cast<int>(lines.size()));
        lines.emplace_back(text);
    });
    EXPECT_EQ(count, static_cast<int>(lines.size()));
    return lines;
}

std::vector<std::string> words_in(std::string_view text, int columns) {
    std::vector<std::string> lines;
    flow_words(text, columns, [&](int, std::string_view line) { lines.emplace_back(line); });
    return lines;
}

using Lines = std::vector<std::string>;

TEST(OverlayText, PiecesStayWholeAndApart) {
    const std::vector<std::string_view> facts = {"frame 3300/4558", "00:47.08", "paused",
                                                 "fire 59/304"};
    EXPECT_EQ(pieces_in(facts, 80, 2), (Lines{"frame 3300/4558  00:47.08  paused  fire 59/304"}));
    EXPECT_EQ(pieces_in(facts, 25, 2), (Lines{"frame 3300/4558  00:47.08", "paused  fire 59/304"}));
    // The first two pieces need 15 + 2 + 8 = 25 columns, so one column less moves the time down to
    // the next line.
    EXPECT_EQ(pieces_in(facts, 24, 2),
              (Lines{"frame 3300/4558", "00:47.08  paused", "fire 59/304"}));
    EXPECT_EQ(pieces_in({"", "a", "", "b"}, 10, 2), (Lines{"a  b"})) << "empty pieces vanish";
}

TEST(OverlayText, APieceWiderThanTheLineIsCut) {
    // The long piece starts on its own line instead of filling up the one holding "ab", then is
    // cut into 4 + 4 + 2.
    EXPECT_EQ(pieces_in({"ab", "abcdefghij"}, 4, 1), (Lines{"ab", "abcd", "efgh", "ij"}));
    EXPECT_EQ(pieces_in({"abcd", "x"}, 4, 1), (Lines{"abcd", "x"}));
    // With no columns there is no line at all, not an empty one.
    EXPECT_TRUE(pieces_in({"abc"}, 0, 1).empty());
}

TEST(OverlayText, WordsFlowOneSpaceApart) {
    EXPECT_EQ(words_in("  the fire   rises from the bottom ", 10),
              (Lines{"the fire", "rises from", "the bottom"}));
    EXPECT_TRUE(words_in("   ", 10).empty());
    std::string many;
    // At one column every word takes a line of its own, so the line count is the word count.
    for (size_t i = 0; i < kMostWords + 10; ++i)
        many += "w ";
    EXPECT_EQ(words_in(many, 1).size(), kMostWords) << "words past the limit are dropped";
}

}  // namespace
}  // namespace retrace
