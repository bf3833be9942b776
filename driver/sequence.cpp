// The scene sequence: the demo's whole control flow, one step after another.
#include <memory>

#include "data/data_set.hpp"
#include "data/fire_palette.hpp"
#include "data/motion_tables.hpp"
#include "data/trail_palettes.hpp"
#include "driver/demo.hpp"
#include "driver/demo_storage.hpp"
#include "driver/exit_path.hpp"
#include "driver/scene_table.hpp"
#include "effects/fire.hpp"
#include "effects/rotation.hpp"
#include "effects/sprite_trail.hpp"
#include "effects/text_finale.hpp"
#include "effects/wobble.hpp"
#include "platform/services.hpp"
#include "primitives/palette.hpp"
#include "primitives/pictures.hpp"

namespace retrace {
namespace {

constexpr char kOpeningMessage[] = "The audience is inhaling...$";
constexpr uint16_t kImagePosition = 768;
constexpr uint16_t kPalettePosition = 0;

void set_mode(VirtualPc& pc, VideoMode mode) {
    Registers r{.ax = service(kVideoSetMode, static_cast<uint8_t>(mode))};
    pc.int10(r);
}

void print(VirtualPc& pc, const char* message) {
    Registers r{.ax = service(kDosPrintString), .ds_dx = message};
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

void wobble_picture(VirtualPc& pc, SceneState& scene, const PictureBlock& block) {
    scene.image_position = kImagePosition;
    scene.palette_position = kPalettePosition;
    run_wobble(pc, scene, block);
}

}  // namespace

void demo_main(VirtualPc& pc) {
    const auto storage = std::make_unique<DemoStorage>();
    run_demo(pc, *storage);
}

void run_demo(VirtualPc& pc, DemoStorage& storage) {
    SceneState& scene = storage.scene;
    TrailState& trail = storage.trail;

    storage.current_scene = Scene::kOpening;
    hide_cursor(pc);
    print(pc, kOpeningMessage);
    hold(pc, scene, kOpeningHoldSeconds);
    fade_to_black(pc, scene);
    set_mode(pc, VideoMode::kGraphics320x200);

    storage.current_scene = Scene::kTitle1;
    show_titled_picture(pc, scene, picture_block_1, 15);
    hold(pc, scene, kTitleHoldSeconds);
    wipe(pc, scene, 0);

    storage.current_scene = Scene::kTitle2;
    show_titled_picture(pc, scene, picture_block_2, 15);
    hold(pc, scene, kTitleHoldSeconds);
    wipe(pc, scene, 0);

    storage.current_scene = Scene::kTrail1;
    clear_screen(pc);
    run_sprite_trail(pc, scene, trail, trail_palette_1, motion_slow);

    storage.current_scene = Scene::kWobble;
    // Straight after the trail, no clear: row 0's first bytes keep what it left.
    wobble_picture(pc, scene, picture_block_3);
    hold(pc, scene, kWobbleHoldSeconds);
    fade_to_black(pc, scene);

    storage.current_scene = Scene::kRotation;
    // The mode set clears video memory: the rotation draws only its corner.
    set_mode(pc, VideoMode::kGraphics320x200);
    set_palette(pc, texture_palette);
    build_row_offsets(storage.rotation.row_offsets);
    run_rotation(pc, scene, storage.rotation);

    storage.current_scene = Scene::kTrail2;
    // The trail adds onto the screen, so the last frame before it is cleared away.
    clear_screen(pc);
    run_sprite_trail(pc, scene, trail, trail_palette_2, motion_fast);

    storage.current_scene = Scene::kFire;
    clear_screen(pc);
    set_palette(pc, fire_palette);
    run_fire(pc, storage.fire);
    fade_to_black(pc, scene);
    clear_screen(pc);                           // still unchained, into planes 2 and 3: never seen
    set_mode(pc, VideoMode::kGraphics320x200);  // chained again for the credits

    storage.current_scene = Scene::kCredits;
    show_titled_picture(pc, scene, picture_block_4, 123);
    hold(pc, scene, kCreditsHoldSeconds);
    fade_to_black(pc, scene);
    clear_screen(pc);

    storage.current_scene = Scene::kFinale;
    set_mode(pc, VideoMode::kText80x25);
    run_text_finale(pc, text_picture);
    hold(pc, scene, kFinaleHoldSeconds);
    fade_to_black(pc, scene);

    exit_demo(pc);
}

}  // namespace retrace
