// The least a window can spend on the presents of a real run: the same retrace grid, one event
// pump a retrace, and for each frame that was drawn one store per pixel of the area it updated,
// handed to SDL the same way. Reads the file that `retrace --frame-times` wrote.
// Usage: retrace_window_floor FRAME_TIMES
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/window/real_time_clock.hpp"
#include "host/window/retrace_pacer.hpp"

namespace {

struct Update {
    bool drawn = false;
    int left = 0, top = 0, width = 0, height = 0;
};

bool read_updates(const char* path, std::vector<Update>& updates) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string frame, retrace_ms, presented_ms;
        fields >> frame >> retrace_ms >> presented_ms;
        Update update;
        update.drawn = presented_ms != "-";
        if (update.drawn && !(fields >> update.left >> update.top >> update.width >> update.height))
            return false;
        updates.push_back(update);
    }
    return !updates.empty() && in.eof();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Update> updates;
    if (argc != 2 || !read_updates(argv[1], updates)) {
        std::fprintf(stderr, "usage: retrace_window_floor FRAME_TIMES (a --frame-times file)\n");
        return 2;
    }
    // The window is as large as the largest area the run updated: its first picture is whole.
    int width = 1, height = 1;
    for (const Update& update : updates) {
        if (!update.drawn) continue;
        width = std::max(width, update.left + update.width);
        height = std::max(height, update.top + update.height);
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "retrace_window_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->w < width || surface->h < height ||
        surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "retrace_window_floor: no %dx%d window of 32-bit pixels: %s\n", width,
                     height, SDL_GetError());
        return 1;
    }
    // Paced by the window's own pacer, so the grid and its wake-ups are the window's.
    retrace::RetracePacer pacer(retrace::RefreshPacing::kVga, 0);
    int presents = 0;
    for (size_t index = 0; index < updates.size(); ++index) {
        retrace::sleep_until(pacer.deadline(retrace::monotonic_now()));
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        const Update& update = updates[index];
        if (!update.drawn) continue;
        auto* pixels = static_cast<uint8_t*>(surface->pixels);
        for (int y = update.top; y < update.top + update.height; ++y) {
            std::memset(pixels + static_cast<ptrdiff_t>(y) * surface->pitch + update.left * 4,
                        static_cast<int>(index & 0xFF), static_cast<size_t>(update.width) * 4);
        }
        const SDL_Rect area{update.left, update.top, update.width, update.height};
        SDL_UpdateWindowSurfaceRects(window, &area, 1);
        ++presents;
    }
    std::printf("retraces %zu, presents %d\n", updates.size(), presents);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
