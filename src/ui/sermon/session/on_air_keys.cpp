// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/session/on_air_keys.h"

namespace veridane {

std::optional<OnAirKey> on_air_key(int key, Qt::KeyboardModifiers modifiers)
{
    // Dropping the keypad flag makes number-pad arrows and Page keys count as the main ones, so
    // keypad Right with Num Lock off still maps to Right.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    // B is taken bare or with Shift only; Ctrl+B or Alt+B falls through to nullopt, since B is not
    // in the switch below.
    if (key == Qt::Key_B && (mods == Qt::NoModifier || mods == Qt::ShiftModifier))
        return OnAirKey::Black;
    // Control alone carries only the two arrows; Ctrl+Shift+Left fails the next check and yields
    // nullopt.
    if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_Left)
            return OnAirKey::CtrlLeft;
        if (key == Qt::Key_Right)
            return OnAirKey::CtrlRight;
        return std::nullopt;
    }
    if (mods != Qt::NoModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Space:
        return OnAirKey::Space;
    case Qt::Key_Left:
        return OnAirKey::Left;
    case Qt::Key_Right:
        return OnAirKey::Right;
    case Qt::Key_Up:
        return OnAirKey::Up;
    case Qt::Key_Down:
        return OnAirKey::Down;
    case Qt::Key_PageUp:
        return OnAirKey::PageUp;
    case Qt::Key_PageDown:
        return OnAirKey::PageDown;
    default:
        return std::nullopt;
    }
}

// The order of checks sets priority: a text field first, then the black toggle, then sermon
// paging, then the scripture keys.
KeyAction on_air_key_action(OnAirKey key, const KeyState &state)
{
    if (state.focus == KeyFocus::TextField)
        return KeyAction::ToWidget;
    if (key == OnAirKey::Black)
        return KeyAction::ToggleBlack;
    // This branch runs before the ItemView check below, which is how paging wins over a focused
    // list; Ctrl+arrows reach default and are swallowed as Nothing.
    if (state.sermon_on_air) {
        switch (key) {
        case OnAirKey::Space:
        case OnAirKey::Right:
        case OnAirKey::Down:
        case OnAirKey::PageDown:
            return state.black ? KeyAction::RefusedWhileBlack : KeyAction::NextStep;
        case OnAirKey::Left:
        case OnAirKey::Up:
        case OnAirKey::PageUp:
            return state.black ? KeyAction::RefusedWhileBlack : KeyAction::PreviousStep;
        default:
            return KeyAction::Nothing;
        }
    }
    // This comes before the black check, so a focused list keeps its keys even while black; Page
    // keys have no scripture action.
    if (state.focus == KeyFocus::ItemView || key == OnAirKey::PageUp || key == OnAirKey::PageDown)
        return KeyAction::ToWidget;
    // Only free focus gets here, so every scripture key is refused while black.
    if (state.black)
        return KeyAction::RefusedWhileBlack;
    switch (key) {
    case OnAirKey::Right:
        return KeyAction::NextVerse;
    case OnAirKey::Left:
        return KeyAction::PreviousVerse;
    case OnAirKey::CtrlLeft:
        return KeyAction::ExtendStart;
    case OnAirKey::CtrlRight:
        return KeyAction::ShrinkStart;
    case OnAirKey::Up:
        return KeyAction::ScrollUp;
    case OnAirKey::Down:
        return KeyAction::ScrollDown;
    case OnAirKey::Space:
        return KeyAction::TogglePause;
    default:
        return KeyAction::ToWidget;
    }
}

} // namespace veridane
