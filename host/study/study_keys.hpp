// The keys study mode answers, by their USB usage (the same physical key on every layout), and
// what each does: one list, from which the controller, a help panel or a table are made.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "host/core/scan_codes.hpp"

namespace retrace {

// Turns a physical key into a study action through one table, kStudyKeys, whose rows also hold the
// name and description that help text prints. study_action_of searches that table, so a key is
// answered and described from the same row. Some usages named here, such as kHidEnter,
// kHidBackspace and kHidF12, have no row, and the lookup gives no action for them. Everything is
// constexpr, so there is no state and no set-up order.
inline constexpr HidUsage kHidB = 0x05;
inline constexpr HidUsage kHidD = 0x07;
inline constexpr HidUsage kHidE = 0x08;
inline constexpr HidUsage kHidG = 0x0A;
inline constexpr HidUsage kHidH = 0x0B;
inline constexpr HidUsage kHidM = 0x10;
inline constexpr HidUsage kHidN = 0x11;
inline constexpr HidUsage kHidP = 0x13;
inline constexpr HidUsage kHidR = 0x15;
inline constexpr HidUsage kHidV = 0x19;
inline constexpr HidUsage kHidW = 0x1A;
inline constexpr HidUsage kHidX = 0x1B;
// Digit d from 1 to 9 is kHid1 + d - 1, so 5 is 0x22 and 9 is 0x26. Zero comes after 9, not before
// 1, so it can't be reached by the same sum and has its own constant.
inline constexpr HidUsage kHid1 = 0x1E;  // 1 to 9 follow, then 0
inline constexpr HidUsage kHid0 = 0x27;
inline constexpr HidUsage kHidEnter = 0x28;
inline constexpr HidUsage kHidEscape = 0x29;
inline constexpr HidUsage kHidBackspace = 0x2A;
inline constexpr HidUsage kHidTab = 0x2B;
inline constexpr HidUsage kHidSpace = 0x2C;
inline constexpr HidUsage kHidComma = 0x36;
inline constexpr HidUsage kHidPeriod = 0x37;
inline constexpr HidUsage kHidSlash = 0x38;  // "?" with Shift on most layouts
inline constexpr HidUsage kHidF1 = 0x3A;
inline constexpr HidUsage kHidF9 = 0x42;
inline constexpr HidUsage kHidF12 = 0x45;
inline constexpr HidUsage kHidHome = 0x4A;
inline constexpr HidUsage kHidPageUp = 0x4B;
inline constexpr HidUsage kHidPageDown = 0x4E;
inline constexpr HidUsage kHidRight = 0x4F;
inline constexpr HidUsage kHidLeft = 0x50;
// A different usage from kHidEnter: code that should accept either Enter key has to test both.
inline constexpr HidUsage kHidKeypadEnter = 0x58;
// The same order as the main row: keypad 9 is 0x59 + 8 = 0x61, and keypad 0 follows at 0x62.
inline constexpr HidUsage kHidKeypad1 = 0x59;  // keypad 1 to 9 follow, then keypad 0
inline constexpr HidUsage kHidKeypad0 = 0x62;

// What a key asks for, apart from which key asks: several rows of kStudyKeys may share one action,
// as F1, "?" and H share kShowHelp.
enum class StudyAction {
    kPlayOrPause,
    kStepForward,
    kStepBack,
    kNextScene,
    kThisScene,
    kFirstFrame,
    kGoTo,
    kNextDacChange,
    kSavePalette,
    kToggleOverlay,
    kToggleStudy,
    kLeaveStudy,
    kMarkA,
    kMarkB,
    kExportClip,
    kGoToWrite,
    kRecord,
    kCycleView,
    kToggleDifference,
    kShowHelp,
    kShowNote,
};

// One row of kStudyKeys. Rows with the same action must stand next to each other, because
// study_key_group stops at the first row whose action differs; split apart, they would be listed
// as two groups.
struct StudyKey {
    HidUsage usage;
    StudyAction action;
    // Display text only, never matched against input. A name of exactly one character is the kind
    // study_key_group puts in quotes.
    std::string_view key;   // as a user names it
    // Help text and table print only the first row's description for a group, so rows that share
    // an action should carry the same words.
    std::string_view does;  // one line, for a help panel
};

// In the order a help panel lists them; keys that do the same follow each other.
inline constexpr std::array<StudyKey, 25> kStudyKeys = {{
    {kHidF1, StudyAction::kShowHelp, "F1", "this list of keys; again: its next page, or close it"},
    {kHidSlash, StudyAction::kShowHelp, "?",
     "this list of keys; again: its next page, or close it"},
    {kHidH, StudyAction::kShowHelp, "H", "this list of keys; again: its next page, or close it"},
    {kHidSpace, StudyAction::kPlayOrPause, "Space", "pause / resume"},
    {kHidPeriod, StudyAction::kStepForward, ".", "one frame forward (with Shift: ten)"},
    {kHidRight, StudyAction::kStepForward, "Right", "one frame forward (with Shift: ten)"},
    {kHidComma, StudyAction::kStepBack, ",", "one frame back (with Shift: ten)"},
    {kHidLeft, StudyAction::kStepBack, "Left", "one frame back (with Shift: ten)"},
    {kHidPageDown, StudyAction::kNextScene, "Page Down", "the first frame of the next scene"},
    {kHidPageUp, StudyAction::kThisScene, "Page Up",
     "the first frame of this scene (or the one before)"},
    {kHidHome, StudyAction::kFirstFrame, "Home", "frame 1"},
    {kHidG, StudyAction::kGoTo, "G, digits, Enter", "go to that frame"},
    {kHidD, StudyAction::kNextDacChange, "D", "on to the next frame whose DAC differs"},
    {kHidW, StudyAction::kGoToWrite, "W", "the frame that last wrote the pixel under the pointer"},
    {kHidM, StudyAction::kMarkA, "M", "mark the frame on screen as A, kept through seeks"},
    {kHidB, StudyAction::kMarkB, "B", "mark the frame on screen as B, kept through seeks"},
    {kHidE, StudyAction::kExportClip, "E",
     "save A..B (or A..the frame on screen) as an animated PNG"},
    {kHidR, StudyAction::kRecord, "R", "in the page: record A..B, or the whole run, as a video"},
    {kHidX, StudyAction::kToggleDifference, "X", "show / hide what differs from frame A"},
    {kHidV, StudyAction::kCycleView, "V", "the picture, video memory, the demo's state in turn"},
    {kHidP, StudyAction::kSavePalette, "P", "save the DAC of the frame on screen as a palette"},
    {kHidTab, StudyAction::kToggleOverlay, "Tab", "hide / show the overlay"},
    {kHidN, StudyAction::kShowNote, "N", "what the scene on screen computes; again: close"},
    {kHidF9, StudyAction::kToggleStudy, "F9", "enter or leave study mode"},
    // Outside study mode Escape is the program's.
    {kHidEscape, StudyAction::kLeaveStudy, "Escape", "leave study mode and play on"},
}};

// A linear search by usage. Modifiers play no part here: Shift with the period key still gives
// kStepForward, and the caller has to apply the larger step.
constexpr std::optional<StudyAction> study_action_of(HidUsage usage) {
    for (const StudyKey& key : kStudyKeys)
        if (key.usage == usage) return key.action;
    // An unlisted key is an ordinary result, not an error, so callers must check the optional
    // before using it.
    return std::nullopt;
}

}  // namespace retrace
