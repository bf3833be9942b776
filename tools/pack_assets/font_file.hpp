// Reading a font drawn as text: `glyph 0xNN` headers, then rows of `X` and `.`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Fills `bytes` with 256 glyphs of `height` rows (bit 7 leftmost); false and `error` otherwise.
bool read_font_file(const std::string& path, int height, std::vector<uint8_t>& bytes,
                    std::string& error);
