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

// Runs the demo from the first message to the exit as one straight line of calls, with no branch
// of its own. Small helpers put parameters into the shared SceneState and then call the primitive
// that reads them there. Before each step the storage record gets a new step number, and at each
// scene its name, so a host can tell where the run is. A step that waits for frames must also be
// counted in kScenes, or the frame numbers derived there no longer match.
constexpr char kOpeningMessage[] = "The audience is inhaling...$";
// The image follows the block's 256 palette entries of three bytes each: 256 * 3 = 768.
constexpr uint16_t kImagePosition = 768;
constexpr uint16_t kPalettePosition = 0;

void set_mode(VirtualPc& pc, VideoMode mode) {
    Registers r{.ax = service(kVideoSetMode, static_cast<uint8_t>(mode))};
    pc.int10(r);
}

// DOS prints up to a '$' and not to a zero byte, so the message must contain one.
void print(VirtualPc& pc, const char* message) {
    Registers r{.ax = service(kDosPrintString), .ds_dx = message};
    pc.int21(r);
}

void hold(VirtualPc& pc, SceneState& scene, uint16_t seconds) {
    scene.hold_seconds = seconds;
    hold_seconds(pc, scene);
}

// Reading the palette back first lets one helper end any scene, whichever colours that scene had
// set.
void fade_to_black(VirtualPc& pc, SceneState& scene) {
    read_palette(pc, scene.work_palette);
    fade_out(pc, scene, scene.work_palette);
}

// The line is drawn after the picture so that it lies on top of it.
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

// Called before the step's work, so the number read during a step is that step's own; the exit is
// step 37.
void next_step(DemoStorage& storage) {
    ++storage.current_step;
}

}  // namespace

void demo_main(VirtualPc& pc) {
    const auto storage = std::make_unique<DemoStorage>();
    run_demo(pc, *storage);
}

// Needs a fresh record. The fire's frame counter, for one, is not reset here: left at 240 by a
// full run, it would have to wrap through 65536 before matching 240 again.
void run_demo(VirtualPc& pc, DemoStorage& storage) {
    SceneState& scene = storage.scene;
    TrailState& trail = storage.trail;

    storage.current_scene = Scene::kOpening;
    next_step(storage);
    hide_cursor(pc);
    next_step(storage);
    print(pc, kOpeningMessage);
    next_step(storage);
    hold(pc, scene, kOpeningHoldSeconds);
    next_step(storage);
    fade_to_black(pc, scene);
    next_step(storage);
    set_mode(pc, VideoMode::kGraphics320x200);

    storage.current_scene = Scene::kTitle1;
    next_step(storage);
    show_titled_picture(pc, scene, picture_block_1, 15);
    next_step(storage);
    hold(pc, scene, kTitleHoldSeconds);
    next_step(storage);
    wipe(pc, scene, 0);

    storage.current_scene = Scene::kTitle2;
    next_step(storage);
    show_titled_picture(pc, scene, picture_block_2, 15);
    next_step(storage);
    hold(pc, scene, kTitleHoldSeconds);
    next_step(storage);
    wipe(pc, scene, 0);

    storage.current_scene = Scene::kTrail1;
    next_step(storage);
    clear_screen(pc);
    next_step(storage);
    run_sprite_trail(pc, scene, trail, trail_palette_1, motion_slow);

    storage.current_scene = Scene::kWobble;
    // Straight after the trail, no clear: row 0's first bytes keep what it left.
    next_step(storage);
    wobble_picture(pc, scene, picture_block_3);
    next_step(storage);
    hold(pc, scene, kWobbleHoldSeconds);
    next_step(storage);
    fade_to_black(pc, scene);

    storage.current_scene = Scene::kRotation;
    // The mode set clears video memory: the rotation draws only its corner.
    next_step(storage);
    set_mode(pc, VideoMode::kGraphics320x200);
    next_step(storage);
    // Follows the mode set, which loads the BIOS's default colours over any palette set earlier.
    set_palette(pc, texture_palette);
    next_step(storage);
    // Must come before the first rotation frame: entry r becomes 53 * r, so row 52 starts at 2756.
    // With the entries still zero, every row would sample texture row 0.
    build_row_offsets(storage.rotation.row_offsets);
    next_step(storage);
    run_rotation(pc, scene, storage.rotation);

    storage.current_scene = Scene::kTrail2;
    // The trail adds onto the screen, so the last frame before it is cleared away.
    next_step(storage);
    clear_screen(pc);
    next_step(storage);
    // Continues from the trail state the first run left, now with 32 turns per 255 table entries
    // instead of 2.
    run_sprite_trail(pc, scene, trail, trail_palette_2, motion_fast);

    storage.current_scene = Scene::kFire;
    next_step(storage);
    // Cleared before the palette changes, so the trail's last bytes never show in fire colours.
    clear_screen(pc);
    next_step(storage);
    set_palette(pc, fire_palette);
    next_step(storage);
    // Escape only cuts this scene short: run_fire returns and the fade and credits follow, whereas
    // in the rotation Escape ends the program.
    run_fire(pc, storage.fire);
    next_step(storage);
    fade_to_black(pc, scene);
    next_step(storage);
    clear_screen(pc);  // still unchained, into planes 2 and 3: never seen
    next_step(storage);
    set_mode(pc, VideoMode::kGraphics320x200);  // chained again for the credits

    storage.current_scene = Scene::kCredits;
    next_step(storage);
    show_titled_picture(pc, scene, picture_block_4, 123);
    next_step(storage);
    hold(pc, scene, kCreditsHoldSeconds);
    next_step(storage);
    fade_to_black(pc, scene);
    next_step(storage);
    clear_screen(pc);

    storage.current_scene = Scene::kFinale;
    next_step(storage);
    set_mode(pc, VideoMode::kText80x25);
    next_step(storage);
    // The text picture has 50 rows (50 * 80 * 2 = 8000 bytes) and the mode shows 25, hence the
    // scroll.
    run_text_finale(pc, text_picture);
    next_step(storage);
    hold(pc, scene, kFinaleHoldSeconds);
    next_step(storage);
    fade_to_black(pc, scene);

    next_step(storage);
    exit_demo(pc);
}

}  // namespace retrace
