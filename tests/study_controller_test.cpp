// Study keys: where each one puts the target, what happens to the pause, which keys are the host's.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "driver/scene_table.hpp"
#include "host/study/study_controller.hpp"

namespace retrace {
namespace {

// Feeds key presses to StudyController and reads its state back. key_down takes the key, the shift
// state and the frame now on screen, and returns true when the controller takes the key, false
// when it is left to the program. Seek keys move target(), F9 opens and closes study mode, and the
// palette, export and recording keys leave a request that the matching take method hands over
// once. A controller built with true starts in study mode, paused on frame 1.
struct Press {
    HidUsage key;
    bool shift = false;
};

// The number row's digit keys: 1 to 9, then 0.
constexpr HidUsage digit(int n) {
    // HID usages place 0 after 9, so 0 needs its own branch: kHid1 + n - 1 would give the usage
    // before kHid1. For 5 it gives kHid1 + 4.
    return static_cast<HidUsage>(n == 0 ? kHid0 : kHid1 + n - 1);
}

// The names must be in the scene table, because an empty optional is dereferenced without a check.
// The values are 304 and 623.
const uint32_t kTitle1 = *first_frame_of("title_1");
const uint32_t kTitle2 = *first_frame_of("title_2");

TEST(StudyController, KeysMoveTheTargetFromTheLastTarget) {
    // The target starts at 1. Three single steps give 4; two shifted steps and one back give 1 +
    // 10 + 10 - 1 = 20. Typing 1, 2, 9, Backspace, 0 leaves 120, and 99999 is cut to the last
    // frame. Steps back stop at 1 instead of wrapping below zero. Space while typing ends the
    // typing without resuming play, as the check for paused() shows.
    const struct {
        const char* name;
        std::vector<Press> presses;
        uint32_t target;
    } cases[] = {
        {"steps add up before the run catches up", {{kHidPeriod}, {kHidRight}, {kHidPeriod}}, 4},
        {"shift steps ten", {{kHidRight, true}, {kHidRight, true}, {kHidLeft}}, 20},
        {"back from frame 1 stays on frame 1", {{kHidComma}, {kHidLeft, true}}, 1},
        {"next scene", {{kHidPageDown}}, kTitle1},
        {"next scene twice", {{kHidPageDown}, {kHidPageDown}}, kTitle2},
        {"inside a scene, back goes to its start",
         {{kHidPageDown}, {kHidPeriod}, {kHidPeriod}, {kHidPageUp}},
         kTitle1},
        {"at a scene's start, back goes to the scene before",
         {{kHidPageDown}, {kHidPageDown}, {kHidPageUp}, {kHidPageUp}},
         1},
        {"go to, with a digit taken back",
         {{kHidG}, {digit(1)}, {digit(2)}, {digit(9)}, {kHidBackspace}, {kHidKeypad0}, {kHidEnter}},
         120},
        {"go to past the end stops on the last frame",
         {{kHidG}, {digit(9)}, {digit(9)}, {digit(9)}, {digit(9)}, {digit(9)}, {kHidKeypadEnter}},
         kFramesOfWholeRun},
        {"go to left by another key goes nowhere", {{kHidG}, {digit(5)}, {kHidSpace}}, 1},
        {"home", {{kHidRight, true}, {kHidHome}}, 1},
    };
    for (const auto& c : cases) {
        StudyController study(true);
        // The frame on screen stays 1 for all presses, as if the run had not caught up. Steps have
        // to add to the controller's own target, or three of them would end on 2 instead of 4.
        for (const Press& press : c.presses)
            EXPECT_TRUE(study.key_down(press.key, press.shift, 1)) << c.name;
        EXPECT_EQ(study.target(), c.target) << c.name;
        EXPECT_TRUE(study.paused()) << c.name;
    }
}

TEST(StudyController, StepsWhilePlayingPauseInsteadOfResuming) {
    StudyController study(true);
    study.key_down(kHidSpace, false, 1);
    EXPECT_FALSE(study.paused());
    // During play the step counts from the frame passed in, not from the old target of 1: 500 + 1
    // = 501.
    EXPECT_TRUE(study.key_down(kHidPeriod, false, 500)) << "from the frame on screen";
    EXPECT_TRUE(study.paused());
    EXPECT_EQ(study.target(), 501u);
    // The first Space resumes from 501, the second pauses at 640 and makes that the target, so
    // later steps start from what is on screen.
    study.key_down(kHidSpace, false, 501);
    study.key_down(kHidSpace, false, 640);
    EXPECT_TRUE(study.paused());
    EXPECT_EQ(study.target(), 640u) << "Space pauses where play stands";
}

TEST(StudyController, OutsideStudyOnlyF9IsTheHosts) {
    StudyController study(false);
    // A false return leaves the key to the program. The refused P must also leave no palette
    // request behind, which the check after the loop confirms.
    for (const HidUsage key : {kHidSpace, kHidPeriod, kHidG, kHidP, kHidTab, kHidD})
        EXPECT_FALSE(study.key_down(key, false, 300)) << key;
    EXPECT_FALSE(study.take_palette_request());
    // Entering study mode pauses, shows the overlay and takes the frame on screen, 300, as the
    // target.
    EXPECT_TRUE(study.key_down(kHidF9, false, 300));
    EXPECT_TRUE(study.studying() && study.paused() && study.overlay_shown());
    EXPECT_EQ(study.target(), 300u);
    EXPECT_TRUE(study.key_down(kHidP, false, 300));
    // Taking the request also clears it, so a caller that asks again after one press gets false.
    EXPECT_TRUE(study.take_palette_request());
    EXPECT_FALSE(study.take_palette_request()) << "one save a press";
    EXPECT_TRUE(study.key_down(kHidTab, false, 300));
    EXPECT_FALSE(study.overlay_shown());
    EXPECT_TRUE(study.key_down(kHidF9, false, 300));
    EXPECT_FALSE(study.studying() || study.paused());
}

// Escape leaves study mode as F9 does and asks nothing of the demo; typing a frame, it only
// stops the typing; outside study mode it is the program's.
TEST(StudyController, EscapeLeavesStudyModeAndOutsideItIsTheProgramsKey) {
    StudyController study(true);
    EXPECT_TRUE(study.key_down(kHidG, false, 1));
    EXPECT_TRUE(study.key_down(digit(5), false, 1));
    // The first Escape is used up by the typing: study mode stays open and paused, and the 5 typed
    // is dropped. The second one leaves study mode, and a third is refused.
    EXPECT_TRUE(study.key_down(kHidEscape, false, 1));
    EXPECT_TRUE(study.studying() && study.paused());
    EXPECT_FALSE(study.typing_frame());
    EXPECT_EQ(study.target(), 1u) << "the frame typed is not gone to";
    EXPECT_TRUE(study.key_down(kHidEscape, false, 1));
    EXPECT_FALSE(study.studying() || study.paused() || study.overlay_shown());
    EXPECT_FALSE(study.key_down(kHidEscape, false, 2));
    EXPECT_FALSE(study.studying());
}

// M marks the frame the keys stand on as A; seeks and steps leave it, another M moves it.
TEST(StudyController, TheMarkStaysThroughSeeksUntilTheNextMark) {
    StudyController study(true);
    EXPECT_FALSE(study.mark());
    // Two steps bring the target to 3 before M, while the frame on screen is still given as 1. The
    // three seeks after M must not move the mark.
    for (const HidUsage key : {kHidPeriod, kHidPeriod, kHidM, kHidPageDown, kHidHome, kHidComma})
        EXPECT_TRUE(study.key_down(key, false, 1)) << key;
    EXPECT_EQ(study.mark(), 3u) << "the target, not the frame still on screen";
    EXPECT_TRUE(study.key_down(kHidF9, false, 40));
    EXPECT_FALSE(study.key_down(kHidM, false, 50)) << "outside study mode M is the program's";
    // Entering again at 60 sets the target to 60 but keeps the mark at 3, until the next M puts it
    // on 60.
    EXPECT_TRUE(study.key_down(kHidF9, false, 60));
    EXPECT_EQ(study.mark(), 3u);
    EXPECT_TRUE(study.key_down(kHidM, false, 60));
    EXPECT_EQ(study.mark(), 60u);
}

// E's clip: A and B in either order, A to the frame the keys stand on while B is unset, nothing
// without A; every E asks once, and the marks stay.
TEST(StudyController, ExportTakesTheMarkedFramesInEitherOrder) {
    // Traced from frame 1: a step and M mark A at 2, ten more and B mark 12, so the clip is 2 to
    // 12. With A at 11 and the target back on 10, B unset, the ends are swapped to 10 and 11. Both
    // ends are inclusive, so A and B on frame 2 make a clip of one frame.
    const struct {
        const char* name;
        std::vector<Press> presses;
        std::optional<ClipRange> clip;
    } cases[] = {
        {"A then B",
         {{kHidPeriod}, {kHidM}, {kHidRight, true}, {kHidB}, {kHidE}},
         ClipRange{2, 12}},
        {"B before A",
         {{kHidRight, true}, {kHidB}, {kHidHome}, {kHidM}, {kHidE}},
         ClipRange{1, 11}},
        {"B unset: A to the target",
         {{kHidM}, {kHidRight, true}, {kHidRight}, {kHidE}},
         ClipRange{1, 12}},
        {"B unset, target before A",
         {{kHidRight, true}, {kHidM}, {kHidLeft}, {kHidE}},
         ClipRange{10, 11}},
        {"A on B: one frame", {{kHidPeriod}, {kHidM}, {kHidB}, {kHidE}}, ClipRange{2, 2}},
        {"a mark moved again",
         {{kHidM}, {kHidB}, {kHidPageDown}, {kHidM}, {kHidE}},
         ClipRange{1, kTitle1}},
        {"B alone is no clip", {{kHidRight}, {kHidB}, {kHidRight}, {kHidE}}, std::nullopt},
        {"no marks", {{kHidE}}, std::nullopt},
    };
    for (const auto& c : cases) {
        StudyController study(true);
        for (const Press& press : c.presses)
            EXPECT_TRUE(study.key_down(press.key, press.shift, 1)) << c.name;
        // E leaves a request even when there is no clip to export, so a caller has to look at
        // requested_clip() as well.
        ASSERT_TRUE(study.take_export_request()) << c.name;
        EXPECT_FALSE(study.take_export_request()) << c.name << ": asked once";
        // Checked with ASSERT because the lines below dereference both optionals.
        ASSERT_EQ(study.requested_clip().has_value(), c.clip.has_value()) << c.name;
        if (c.clip) {
            EXPECT_EQ(study.requested_clip()->first, c.clip->first) << c.name;
            EXPECT_EQ(study.requested_clip()->last, c.clip->last) << c.name;
        }
        EXPECT_TRUE(study.paused()) << c.name << ": E moves nothing";
    }
}

TEST(StudyController, BothMarksStayThroughSeeksAndOutsideStudyAreThePrograms) {
    StudyController study(true);
    // M marks A on 1 and B lands on the start of title_1, frame 304; Home and the step back then
    // leave both marks alone.
    for (const HidUsage key : {kHidM, kHidPageDown, kHidB, kHidHome, kHidComma})
        EXPECT_TRUE(study.key_down(key, false, 1)) << key;
    EXPECT_EQ(study.mark(), 1u);
    EXPECT_EQ(study.mark_b(), kTitle1);
    EXPECT_TRUE(study.key_down(kHidF9, false, 40));
    EXPECT_FALSE(study.key_down(kHidB, false, 50));
    // The refused E must not leave a request that would be taken later.
    EXPECT_FALSE(study.key_down(kHidE, false, 50));
    EXPECT_FALSE(study.take_export_request()) << "outside study mode E is the program's";
    EXPECT_EQ(study.mark_b(), kTitle1);
}

// R asks once for the clip E would take, or for the whole run while A is unset; outside study
// mode R is the program's.
TEST(StudyController, RecordingTakesTheMarkedClipOrTheWholeRun) {
    StudyController study(true);
    EXPECT_FALSE(study.take_recording_request());
    EXPECT_TRUE(study.key_down(kHidR, false, 1));
    // Unlike the export request, this one carries its clip: a value means R was pressed, and an
    // unlimited range stands for the whole run.
    const std::optional<ClipRange> whole = study.take_recording_request();
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->limited()) << "nothing marked: the run's own start and end";
    EXPECT_FALSE(study.take_recording_request()) << "one press, one recording";
    // Four steps reach frame 5, which M marks as A, and three steps back reach 2. B is unset, so R
    // takes the target as the other end and orders the two as 2 to 5.
    for (const HidUsage key : {kHidPeriod, kHidPeriod, kHidPeriod, kHidPeriod, kHidM, kHidComma,
                               kHidComma, kHidComma, kHidR})
        EXPECT_TRUE(study.key_down(key, false, 1)) << key;
    const std::optional<ClipRange> marked = study.take_recording_request();
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->first, 2u);
    EXPECT_EQ(marked->last, 5u);
    // A is still 5. The next scene from frame 2 starts on 304, where B is set, and Home before R
    // shows that the target no longer matters once B is there.
    for (const HidUsage key : {kHidPageDown, kHidB, kHidHome, kHidR})
        EXPECT_TRUE(study.key_down(key, false, 1)) << key;
    const std::optional<ClipRange> to_b = study.take_recording_request();
    ASSERT_TRUE(to_b);
    EXPECT_EQ(to_b->first, 5u);
    EXPECT_EQ(to_b->last, kTitle1);
    EXPECT_TRUE(study.key_down(kHidF9, false, 40));
    EXPECT_FALSE(study.key_down(kHidR, false, 50));
    EXPECT_FALSE(study.take_recording_request());
}

TEST(StudyController, VGoesThroughTheViewsAndXTogglesTheDifferencesOverThem) {
    // V cycles through three views and back to the picture. X switches the differences on or off
    // over the current view, and a change of view switches them off, so X then V differs from V
    // then X. Seeks and marks leave the view alone.
    const struct {
        std::vector<HidUsage> keys;
        ViewKind view;
        bool difference;
    } cases[] = {
        {{}, ViewKind::kPicture, false},
        {{kHidV}, ViewKind::kVideoMemory, false},
        {{kHidV, kHidV}, ViewKind::kDemoState, false},
        {{kHidV, kHidV, kHidV}, ViewKind::kPicture, false},
        {{kHidX}, ViewKind::kPicture, true},
        {{kHidX, kHidX}, ViewKind::kPicture, false},
        {{kHidV, kHidX}, ViewKind::kVideoMemory, true},
        {{kHidX, kHidV}, ViewKind::kVideoMemory, false},
        {{kHidV, kHidPeriod, kHidHome, kHidM}, ViewKind::kVideoMemory, false},
    };
    for (const auto& c : cases) {
        StudyController study(true);
        for (const HidUsage key : c.keys)
            EXPECT_TRUE(study.key_down(key, false, 1));
        EXPECT_EQ(study.view(), c.view) << c.keys.size();
        EXPECT_EQ(study.difference_shown(), c.difference) << c.keys.size();
        // Out of study mode the picture alone is shown; back in, the choice is as it was.
        study.key_down(kHidF9, false, 1);
        EXPECT_EQ(study.view(), ViewKind::kPicture);
        EXPECT_FALSE(study.difference_shown());
        // Entering again must bring back the view chosen before, so leaving may hide the choice
        // but not reset it.
        study.key_down(kHidF9, false, 1);
        EXPECT_EQ(study.view(), c.view);
    }
}

TEST(StudyController, TheEndOfTheRunIsTheNewTotal) {
    StudyController study(true);
    // Types 4000, which is below the usual 4558 and so is accepted as it stands. The end reported
    // at 3000 then has to pull the target back as well as set the total.
    study.key_down(kHidG, false, 1);
    study.key_down(digit(4), false, 1);
    study.key_down(kHid0, false, 1);
    study.key_down(kHid0, false, 1);
    study.key_down(kHid0, false, 1);
    study.key_down(kHidEnter, false, 1);
    study.run_ended_at(3000);
    EXPECT_EQ(study.total(), 3000u);
    EXPECT_EQ(study.target(), 3000u);
    // Ten frames on would be 3010; the step is held to the new total.
    study.key_down(kHidRight, true, 3000);
    EXPECT_EQ(study.target(), 3000u);
}

// F1, ? and H open the help, N the scene's note; the same key again pages on, then closes;
// the other key switches. Pages follow what the canvas holds, even when it shrinks.
TEST(StudyController, PanelKeysOpenPageAndClose) {
    StudyController study(true);
    EXPECT_EQ(study.panel(), StudyPanel::kNone);
    EXPECT_TRUE(study.key_down(kHidF1, false, 1));
    EXPECT_EQ(study.panel(), StudyPanel::kHelp);
    // The slash key closes what F1 opened, since the help keys act as one key for paging and
    // closing.
    study.key_down(kHidSlash, false, 1);
    EXPECT_EQ(study.panel(), StudyPanel::kNone) << "one page: the key again closes it";
    study.set_panel_pages(3);
    study.key_down(kHidH, false, 1);
    EXPECT_EQ(study.panel_page(), 0);
    // With three pages, opening shows page 0 and two more presses reach page 2, the last.
    study.key_down(kHidF1, false, 1);
    study.key_down(kHidF1, false, 1);
    EXPECT_EQ(study.panel(), StudyPanel::kHelp);
    EXPECT_EQ(study.panel_page(), 2);
    // Page 2 no longer exists when two pages are left, so the current page is pulled back to 1.
    study.set_panel_pages(2);
    EXPECT_EQ(study.panel_page(), 1) << "a larger font leaves fewer pages";
    study.key_down(kHidN, false, 1);
    EXPECT_EQ(study.panel(), StudyPanel::kNote);
    EXPECT_EQ(study.panel_page(), 0) << "another panel starts at its first page";
    study.key_down(kHidPeriod, false, 1);
    EXPECT_EQ(study.panel(), StudyPanel::kNote) << "seeks keep the note, for the next scene too";
    // Two pages are still set: the first N goes from page 0 to page 1, the second closes the note.
    study.key_down(kHidN, false, 2);
    study.key_down(kHidN, false, 2);
    EXPECT_EQ(study.panel(), StudyPanel::kNone);
    StudyController playing(false);
    EXPECT_FALSE(playing.key_down(kHidF1, false, 1)) << "outside study mode F1 is the program's";
    EXPECT_EQ(playing.panel(), StudyPanel::kNone);
}

// The hint comes the first time study mode opens in a run, goes with the next key, and does
// not come back.
TEST(StudyController, TheHintComesOnceAndGoesWithAKey) {
    StudyController study(false);
    EXPECT_FALSE(study.hint_shown());
    study.key_down(kHidF9, false, 100);
    EXPECT_TRUE(study.hint_shown());
    study.key_down(kHidPeriod, false, 100);
    EXPECT_FALSE(study.hint_shown());
    // Leaves study mode and enters it again, which must not bring the hint back.
    study.key_down(kHidF9, false, 101);
    study.key_down(kHidF9, false, 101);
    EXPECT_FALSE(study.hint_shown()) << "only the first time";

    StudyController from_start(true);
    EXPECT_TRUE(from_start.hint_shown()) << "--study opens it at once";
    // The F9 that leaves study mode uses up the hint just as another key would, so the next entry
    // shows none.
    from_start.key_down(kHidF9, false, 1);
    EXPECT_FALSE(from_start.hint_shown()) << "and leaving takes it away";
    from_start.key_down(kHidF9, false, 1);
    EXPECT_FALSE(from_start.hint_shown());

    StudyController timed(true);
    // The hint can also be taken away without a key press.
    timed.hide_hint();
    EXPECT_FALSE(timed.hint_shown());
}

}  // namespace
}  // namespace retrace
