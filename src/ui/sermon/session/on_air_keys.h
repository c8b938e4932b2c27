// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one rule for the keys that work what the audience sees, whichever window has them:
//
//   - A focused text field (a line edit, a spin box, a text box being typed into) keeps every
//     one of these keys.
//   - B or Shift+B turns the black screen on and off.
//   - While black, keys that would change the picture (paging, stepping, verse range, scrolling)
//     do nothing but say so: the audience never comes back to a picture that changed unseen.
//   - Sermon on air (a presentation runs and the projection shows it), editor open or closed:
//     Space, →, ↓ and Page Down play the next step or turn to the next page; ←, ↑ and Page Up go
//     back. They win over a focused list (the slide list), which would otherwise eat them.
//   - Scripture on air (no presentation, or one paused for scripture), editor open or closed: a
//     focused list keeps its arrow keys; otherwise → and ← grow and shrink the passage by a
//     logical verse at the end, Ctrl+← and Ctrl+→ at the start, ↑ and ↓ scroll, Space pauses or
//     resumes the auto-scroll.

#include <Qt>

#include <optional>

namespace veridane {

enum class OnAirKey { Space, Left, Right, Up, Down, PageUp, PageDown, CtrlLeft, CtrlRight, Black };

enum class KeyFocus {
    // Nothing that uses these keys itself.
    Free,
    // A field the operator types into.
    TextField,
    // A list, table or tree.
    ItemView,
};

enum class KeyAction {
    // The focused widget has the key; no shortcut acts.
    ToWidget,
    NextStep,
    PreviousStep,
    NextVerse,
    PreviousVerse,
    ExtendStart,
    ShrinkStart,
    ScrollUp,
    ScrollDown,
    TogglePause,
    ToggleBlack,
    // Would change the picture while it is black: nothing but a word in the status bar.
    RefusedWhileBlack,
    // Taken and not used (Ctrl+arrows while the sermon is on air).
    Nothing,
};

struct KeyState
{
    KeyFocus focus = KeyFocus::Free;
    bool sermon_on_air = false;
    bool black = false;
};

// The key a press is, without the keypad flag; absent for any other key.
std::optional<OnAirKey> on_air_key(int key, Qt::KeyboardModifiers modifiers);
KeyAction on_air_key_action(OnAirKey key, const KeyState &state);

} // namespace veridane
