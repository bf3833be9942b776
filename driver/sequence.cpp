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
#include "primitives/palette.hpp"
#include "primitives/pictures.hpp"

namespace retrace {
namespace {

constexpr char kOpeningMessage[] = "The audience is inhaling...$";
constexpr uint16_t kImagePosition = 768;
constexpr uint16_t kPalettePosition = 0;

constexpr uint8_t kOpeningScene = scene_number("opening");
constexpr uint8_t kTitle1Scene = scene_number("title_1");
constexpr uint8_t kTitle2Scene = scene_number("title_2");
constexpr uint8_t kTrail1Scene = scene_number("trail_1");
constexpr uint8_t kWobbleScene = scene_number("wobble");
constexpr uint8_t kRotationScene = scene_number("rotation");
constexpr uint8_t kTrail2Scene = scene_number("trail_2");
constexpr uint8_t kFireScene = scene_number("fire");
constexpr uint8_t kCreditsScene = scene_number("credits");
constexpr uint8_t kFinaleScene = scene_number("finale");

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

void wobble_picture(VirtualPc& pc, SceneState& scene, const PictureBlock& block) {
    scene.image_position = kImagePosition;
    scene.palette_position = kPalettePosition;
    run_wobble(pc, scene, block);
}

// The storage of the run in progress, for sequence_position; cleared however the run ends.
const DemoStorage* running = nullptr;

struct RunningStorage {
    explicit RunningStorage(const DemoStorage& storage) { running = &storage; }
    ~RunningStorage() { running = nullptr; }
    RunningStorage(const RunningStorage&) = delete;
    RunningStorage& operator=(const RunningStorage&) = delete;
};

}  // namespace

SequencePosition sequence_position() {
    return running ? running->position : SequencePosition{};
}

void demo_main(VirtualPc& pc) {
    const auto storage = std::make_unique<DemoStorage>();
    const RunningStorage published(*storage);
    SceneState& scene = storage->scene;
    TrailState& trail = storage->trail;
    SequencePosition& position = storage->position;
    // Marks where the host sees the sequence stand while the next step runs.
    auto step = [&position](uint8_t scene) {
        position.scene = scene;
        ++position.step;
    };

    // opening
    step(kOpeningScene);
    hide_cursor(pc);
    step(kOpeningScene);
    print(pc, kOpeningMessage);
    step(kOpeningScene);
    hold(pc, scene, kOpeningHoldSeconds);
    step(kOpeningScene);
    fade_to_black(pc, scene);
    step(kOpeningScene);
    set_mode(pc, 0x0013);

    // title_1
    step(kTitle1Scene);
    show_titled_picture(pc, scene, picture_block_1, 15);
    step(kTitle1Scene);
    hold(pc, scene, kTitleHoldSeconds);
    step(kTitle1Scene);
    wipe(pc, scene, 0);

    // title_2
    step(kTitle2Scene);
    show_titled_picture(pc, scene, picture_block_2, 15);
    step(kTitle2Scene);
    hold(pc, scene, kTitleHoldSeconds);
    step(kTitle2Scene);
    wipe(pc, scene, 0);

    // trail_1
    step(kTrail1Scene);
    clear_screen(pc);
    step(kTrail1Scene);
    run_sprite_trail(pc, scene, trail, trail_palette_1, motion_slow);

    // wobble: straight after the trail, no clear; row 0's first bytes keep what it left
    step(kWobbleScene);
    wobble_picture(pc, scene, picture_block_3);
    step(kWobbleScene);
    hold(pc, scene, kWobbleHoldSeconds);
    step(kWobbleScene);
    fade_to_black(pc, scene);

    // rotation
    step(kRotationScene);
    set_mode(pc, 0x0013);  // clears video memory: the rotation draws only its corner
    step(kRotationScene);
    set_palette(pc, texture_palette);
    step(kRotationScene);
    build_row_offsets(storage->rotation.row_offsets);
    step(kRotationScene);
    run_rotation(pc, scene, storage->rotation);

    // trail_2: the trail adds onto the screen, so the last frame before it is cleared away
    step(kTrail2Scene);
    clear_screen(pc);
    step(kTrail2Scene);
    run_sprite_trail(pc, scene, trail, trail_palette_2, motion_fast);

    // fire
    step(kFireScene);
    clear_screen(pc);
    step(kFireScene);
    set_palette(pc, fire_palette);
    step(kFireScene);
    run_fire(pc, storage->fire);
    step(kFireScene);
    fade_to_black(pc, scene);
    step(kFireScene);
    clear_screen(pc);  // still unchained, into planes 2 and 3: never seen
    step(kFireScene);
    set_mode(pc, 0x0013);  // chained again for the credits

    // credits
    step(kCreditsScene);
    show_titled_picture(pc, scene, picture_block_4, 123);
    step(kCreditsScene);
    hold(pc, scene, kCreditsHoldSeconds);
    step(kCreditsScene);
    fade_to_black(pc, scene);
    step(kCreditsScene);
    clear_screen(pc);

    // finale
    step(kFinaleScene);
    set_mode(pc, 0x0003);
    step(kFinaleScene);
    run_text_finale(pc, text_picture);
    step(kFinaleScene);
    hold(pc, scene, kFinaleHoldSeconds);
    step(kFinaleScene);
    fade_to_black(pc, scene);

    step(kFinaleScene);
    exit_demo(pc);
}

}  // namespace retrace
