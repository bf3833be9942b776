// The scene sequence: the demo's whole control flow, one step after another.
#include <memory>

#include "data/data_set.hpp"
#include "driver/demo.hpp"
#include "driver/demo_storage.hpp"
#include "driver/exit_path.hpp"
#include "effects/rotation.hpp"
#include "primitives/palette.hpp"
#include "primitives/pictures.hpp"

namespace retrace {
namespace {

constexpr char kOpeningMessage[] = "The audience is inhaling...$";
constexpr uint16_t kImagePosition = 768;
constexpr uint16_t kPalettePosition = 0;

void set_mode(VirtualPc& pc, uint16_t mode) {
    Registers r{.ax = mode};
    pc.int10(r);
}

void print(VirtualPc& pc, const char* message) {
    Registers r{.ax = 0x0900, .ds_dx = message};
    pc.int21(r);
}

void hold(VirtualPc& pc, SceneState& scene, uint16_t seconds) {
    scene.hold_seconds = seconds;
    hold_seconds(pc, scene);
}

void fade_to_black(VirtualPc& pc, SceneState& scene) {
    read_palette(pc, scene.work_palette);
    fade_out(pc, scene, scene.work_palette);
}

void show_titled_picture(VirtualPc& pc, SceneState& scene, const PictureBlock& block,
                         uint8_t line_colour) {
    scene.image_position = kImagePosition;
    scene.palette_position = kPalettePosition;
    show_picture(pc, scene, block);
    scene.line_colour = line_colour;
    draw_top_line(pc, scene);
}

void wipe(VirtualPc& pc, SceneState& scene, uint8_t colour) {
    scene.wipe_colour = colour;
    wipe_down(pc, scene);
}

}  // namespace

void demo_main(VirtualPc& pc) {
    const auto storage = std::make_unique<DemoStorage>();
    SceneState& scene = storage->scene;

    // opening
    hide_cursor(pc);
    print(pc, kOpeningMessage);
    hold(pc, scene, 4);
    fade_to_black(pc, scene);
    set_mode(pc, 0x0013);

    // title_1
    show_titled_picture(pc, scene, picture_block_1, 15);
    hold(pc, scene, 2);
    wipe(pc, scene, 0);

    // title_2
    show_titled_picture(pc, scene, picture_block_2, 15);
    hold(pc, scene, 2);
    wipe(pc, scene, 0);

    // rotation
    set_mode(pc, 0x0013);  // clears video memory: the rotation draws only its corner
    set_palette(pc, texture_palette);
    build_row_offsets(storage->rotation.row_offsets);
    run_rotation(pc, scene, storage->rotation);

    // credits
    show_titled_picture(pc, scene, picture_block_4, 123);
    hold(pc, scene, 8);
    fade_to_black(pc, scene);
    clear_screen(pc);

    exit_demo(pc);
}

}  // namespace retrace
