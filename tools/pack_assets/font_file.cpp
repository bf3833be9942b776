// Parser of the text font format, strict enough that a slip in a drawing fails the build.
#include "font_file.hpp"

#include <cstdlib>
#include <fstream>

// Reads the font line by line as a small state machine: a header opens the next glyph, and each
// row line fills one byte of it. Glyphs must come in order from 0, so gaps and duplicates are
// refused at the header. The first fault ends the reading with its line number.
bool read_font_file(const std::string& path, int height, std::vector<uint8_t>& bytes,
                    std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    bytes.assign(256u * height, 0);
    int glyph = -1;
    // A full row count means no glyph is open, which lets the first header pass the check for
    // missing rows.
    int row = height;
    int line_number = 0;
    std::string line;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("glyph ", 0) == 0) {
            if (row != height) return fail("glyph " + std::to_string(glyph) + " has too few rows");
            // Base 16 accepts the 0x prefix: "glyph 0x41" gives 65.
            const int code = static_cast<int>(std::strtol(line.c_str() + 6, nullptr, 16));
            if (code != glyph + 1) return fail("expected glyph " + std::to_string(glyph + 1));
            glyph = code;
            row = 0;
            continue;
        }
        if (glyph < 0 || row == height) return fail("a row outside any glyph");
        if (line.size() != 8 || line.find_first_not_of("X.") != std::string::npos) {
            return fail("a row must be 8 characters of X and .");
        }
        uint8_t bits = 0;
        for (int dot = 0; dot < 8; ++dot) {
            // The leftmost column is the high bit: "X......X" becomes 0x81.
            if (line[static_cast<size_t>(dot)] == 'X') bits |= static_cast<uint8_t>(0x80 >> dot);
        }
        bytes[static_cast<size_t>(glyph * height + row++)] = bits;
    }
    if (glyph != 255 || row != height)
        return fail("the font must hold glyphs 0x00 to 0xff, complete");
    return true;
}
