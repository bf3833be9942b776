// Text laid into lines of a few columns: whole pieces a line, cut only where one is too long.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace retrace {

inline constexpr int kMostColumns = 240;  // wider than any canvas's line of the font

// Calls emit(line, text) for each line of at most `columns` characters that `pieces` make,
// `gap` spaces between the pieces on a line, and returns how many lines they take.
template <typename Emit>
int flow_pieces(std::span<const std::string_view> pieces, int columns, int gap, Emit&& emit) {
    columns = std::min(columns, kMostColumns);
    if (columns <= 0) return 0;
    char line[kMostColumns];
    int used = 0;
    int lines = 0;
    const auto finish = [&] {
        if (used > 0) emit(lines++, std::string_view(line, static_cast<size_t>(used)));
        used = 0;
    };
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        if (used > 0 && used + gap + static_cast<int>(piece.size()) > columns) finish();
        if (used > 0) {
            std::fill_n(line + used, gap, ' ');
            used += gap;
        }
        while (static_cast<int>(piece.size()) > columns - used) {
            const size_t room = static_cast<size_t>(columns - used);
            std::copy_n(piece.data(), room, line + used);
            used = columns;
            piece.remove_prefix(room);
            finish();
        }
        std::copy_n(piece.data(), piece.size(), line + used);
        used += static_cast<int>(piece.size());
    }
    finish();
    return lines;
}

inline constexpr size_t kMostWords = 256;

// The same for running text: its words, one space apart; words past kMostWords are dropped.
template <typename Emit>
int flow_words(std::string_view text, int columns, Emit&& emit) {
    std::array<std::string_view, kMostWords> words;
    size_t count = 0;
    while (count < words.size()) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        const size_t end = std::min(text.find(' '), text.size());
        words[count++] = text.substr(0, end);
        text.remove_prefix(end);
    }
    return flow_pieces(std::span(words.data(), count), columns, 1, emit);
}

}  // namespace retrace
