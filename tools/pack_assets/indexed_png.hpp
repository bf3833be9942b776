// Reading an indexed PNG for the asset packer, with the reason when a file is not one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct IndexedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;                  // one index per pixel, row-major
    std::vector<std::array<uint8_t, 3>> palette;  // 8-bit components as stored
};

// Returns false and sets `error` when the file cannot be read or is not indexed.
bool read_indexed_png(const std::string& path, IndexedPng& image, std::string& error);
