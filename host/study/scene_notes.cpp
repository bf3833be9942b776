// The scene notes: what each effect computes every frame, and where to look while it runs.
#include "host/study/scene_notes.hpp"

namespace retrace {
namespace {

// Holds the text that study mode shows for a scene and hands it out as a view of that scene's
// lines. The table has one entry per scene in the order of the Scene values, so a scene's value is
// also its index and no search is needed. A compile-time check keeps that pairing, and the lookup
// relies on it. The lines are views of string literals, so nothing is allocated or changed at run
// time. A note ends at its first empty line, so unused slots must come after the written ones.
constexpr std::array<SceneNote, kScenes.size()> kSceneNotes = {{
    {Scene::kOpening,
     {"Text mode 80x25: the program hides the cursor and prints its one line through DOS.",
      "A hold draws nothing: it polls Escape, waits a retrace, and counts to 60 x 4, so it lasts "
      "239 frames.",
      "The fade writes all 256 DAC entries each frame, then lowers every component that is not "
      "yet 0 by one: 64 frames.",
      "Look at the character and attribute bytes: the text stays, only the DAC darkens it."}},
    {Scene::kTitle1,
     {"Mode 13h, chained: the DAC goes black, the 64,000 bytes of the picture are copied in, then "
      "its palette is set, so no half picture is ever seen.",
      "Colour 15 fills offsets 641 to 960: row 2 from column 1, and column 0 of row 3.",
      "After a 119-frame hold the wipe fills one row with colour 0 each frame, 200 frames.",
      "Chained addressing puts byte A in plane A mod 4: each plane holds every fourth pixel."}},
    {Scene::kTitle2,
     {"The second picture, shown as the first was: DAC black, bytes, then its palette.",
      "Its top line is colour 15 again; a 119-frame hold, then the 200-frame wipe to colour 0.",
      "Step back across the wipe: every frame changes exactly one more row."}},
    {Scene::kTrail1,
     {"Each frame adds the sprite onto the screen: every sprite byte that is not 0 is added to the "
      "byte under it, modulo 256, so colours wrap round the palette.",
      "Nothing is ever cleared: the trail is the sum of every draw so far.",
      "The place comes from one motion table: x from the entry at x_index, which moves by 2, y "
      "from y_index, which moves by 1.",
      "Watch the trail's two indices in the demo's state: trail_2 takes them up where this scene "
      "leaves them."}},
    {Scene::kWobble,
     {"Each frame copies the whole picture into video memory starting d bytes late, d read from "
      "the sine table at the wobble phase, which rises by one a frame.",
      "Starting late shifts every row right; what falls off a row's end lands at the start of the "
      "next row.",
      "Row 0's first d bytes are never written: they keep what the trail left there.",
      "512 frames, then a 59-frame hold and a 64-frame fade. The phase is in the demo's state."}},
    {Scene::kRotation,
     {"The mode set clears all four planes; only a 53x55 block in the top-left corner is drawn.",
      "Each frame maps every block pixel back into the 53x53 texture in 8.8 fixed point, "
      "additions only, at the angle step/256 of a turn; the step rises by one a frame.",
      "Each row starts one pixel further right than the last: the block leans.",
      "Points that fall outside the texture are stored as colour 0. Nothing past the block is "
      "written, so the rest of memory stays as the mode set cleared it: look at those pages."}},
    {Scene::kTrail2,
     {"The screen is cleared and the trail runs again, with its second palette and the faster "
      "of the two motion tables.",
      "It starts from the x and y indices trail_1 left, so its path goes on from there.",
      "As before, each frame adds the sprite onto the screen modulo 256 and clears nothing."}},
    {Scene::kFire,
     {"The adapter goes unchained. The heat, 160 x 102 cells, lives in the demo's memory, not in "
      "video memory.",
      "Each frame every row moves up one and cools by 1, four cells at a time as one 32-bit "
      "number: a cold cell wraps to 255 and borrows from its neighbour.",
      "Then the bottom row is drawn again from a generator seeded by the time of day, and each "
      "cell becomes the mean of eight cells below it.",
      "Rows 0 to 79 are copied five times, 160 bytes apart; planes 2 and 3 take the grid one cell "
      "later than planes 0 and 1.",
      "Compare the heat buffer through the fire's palette with the four planes."}},
    {Scene::kCredits,
     {"Chained again: the credits picture is shown as the titles were, its top line colour 123.",
      "A 479-frame hold, then a 64-frame fade; the screen is cleared after it.",
      "Use D to walk the fade: each frame lowers every component that is not yet 0 by one."}},
    {Scene::kFinale,
     {"Text mode 80x50: the 400-line choice and the 8x8 font halve the character height.",
      "The scroll copies the text picture, character and attribute bytes, one row higher each "
      "frame for 47 frames, until its top row stands on screen row 4.",
      "Rows below the picture keep copies of row 39 left behind by the earlier steps.",
      "A 359-frame hold and a fade follow: the DAC darkens the text as it does pictures.",
      "Look at the character and attribute grid and the font the BIOS lends."}},
}};

// An entry left out at the end would still compile without this check: the array fills it with
// defaults, and its scene reads as value 0. Here that, or two entries in the wrong order, stops
// the build. Only the scene values are compared, so the wording and figures of a note must be kept
// in step with the effects by hand.
static_assert(
    [] {
        // If the kTitle1 and kTitle2 entries changed places, i = 1 would find the value 2 and the
        // check would fail.
        for (size_t i = 0; i < kScenes.size(); ++i)
            if (kSceneNotes[i].scene != static_cast<Scene>(i)) return false;
        return true;
    }(),
    "one note a scene, in the scenes' order");

}  // namespace

// The span points into the static table, so it stays valid as long as the program runs and the
// caller frees nothing.
std::span<const std::string_view> scene_note(Scene scene) {
    // The index is not range-checked: `scene` must be one of the scenes in kScenes.
    const SceneNote& note = kSceneNotes[static_cast<size_t>(scene)];
    // kTitle2 fills three of its six slots, so count() stops at index 3 and the span holds three
    // lines, without the empty slots. An empty line in the middle of a note would hide those after
    // it.
    return {note.lines.data(), note.count()};
}

}  // namespace retrace
