// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rule of the keys that work what the audience sees: which key does what with scripture or
// the sermon on air, a text field or a list focused, and the projection black.
#include "ui/sermon/session/on_air_keys.h"

#include <QTest>

using namespace veridane;

// Registering the three enums lets them serve as QTest data columns and QFETCH types.
Q_DECLARE_METATYPE(veridane::OnAirKey)
Q_DECLARE_METATYPE(veridane::KeyFocus)
Q_DECLARE_METATYPE(veridane::KeyAction)

class TestOnAirKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row passes a Qt key code and modifiers as ints; known says whether on_air_key() should
    // accept the pair, and expected is compared only when known is true.
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("known");
        QTest::addColumn<OnAirKey>("expected");
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << true << OnAirKey::Space;
        // The keypad modifier does not change the key: a keypad Left is the same as Left.
        QTest::newRow("keypad arrow") << int(Qt::Key_Left) << int(Qt::KeypadModifier) << true << OnAirKey::Left;
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << true << OnAirKey::CtrlRight;
        QTest::newRow("B") << int(Qt::Key_B) << 0 << true << OnAirKey::Black;
        // Shift is tolerated on B, but Ctrl on B, Shift on an arrow and Ctrl on Space all make the
        // key unknown.
        QTest::newRow("Shift+B is B") << int(Qt::Key_B) << int(Qt::ShiftModifier) << true << OnAirKey::Black;
        QTest::newRow("Ctrl+B is not") << int(Qt::Key_B) << int(Qt::ControlModifier) << false << OnAirKey::Black;
        QTest::newRow("Shift+Right is not") << int(Qt::Key_Right) << int(Qt::ShiftModifier) << false << OnAirKey::Right;
        QTest::newRow("Ctrl+Space is not") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false << OnAirKey::Space;
        // Letters other than B are not on-air keys.
        QTest::newRow("a letter is not") << int(Qt::Key_A) << 0 << false << OnAirKey::Space;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, known);
        QFETCH(OnAirKey, expected);
        // The int column is turned back into modifier flags before the call.
        const std::optional<OnAirKey> got = on_air_key(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(got.has_value(), known);
        // got is dereferenced only when a key is expected, since it is empty otherwise.
        if (known)
            QCOMPARE(*got, expected);
    }

    // sermon true means the sermon is on air and false means scripture is; black means the
    // projection is black. In the rows a text field wins over everything else, black wins over the
    // channel, and B is the only key that acts while black.
    void rule_data()
    {
        QTest::addColumn<OnAirKey>("key");
        QTest::addColumn<KeyFocus>("focus");
        QTest::addColumn<bool>("sermon");
        QTest::addColumn<bool>("black");
        QTest::addColumn<KeyAction>("action");
        // A short alias keeps the rows readable.
        const KeyFocus free = KeyFocus::Free;
        // A text field keeps every key, B included, whatever is on air.
        QTest::newRow("field, sermon, Space") << OnAirKey::Space << KeyFocus::TextField << true << false << KeyAction::ToWidget;
        QTest::newRow("field, scripture, Right") << OnAirKey::Right << KeyFocus::TextField << false << false << KeyAction::ToWidget;
        QTest::newRow("field, B") << OnAirKey::Black << KeyFocus::TextField << true << true << KeyAction::ToWidget;
        // The sermon on air: forward and back, over a focused list too.
        QTest::newRow("sermon, Space") << OnAirKey::Space << free << true << false << KeyAction::NextStep;
        QTest::newRow("sermon, Right") << OnAirKey::Right << free << true << false << KeyAction::NextStep;
        QTest::newRow("sermon, Down") << OnAirKey::Down << free << true << false << KeyAction::NextStep;
        QTest::newRow("sermon, PageDown") << OnAirKey::PageDown << free << true << false << KeyAction::NextStep;
        QTest::newRow("sermon, Left") << OnAirKey::Left << free << true << false << KeyAction::PreviousStep;
        QTest::newRow("sermon, Up") << OnAirKey::Up << free << true << false << KeyAction::PreviousStep;
        QTest::newRow("sermon, PageUp") << OnAirKey::PageUp << free << true << false << KeyAction::PreviousStep;
        // A focused list does not take the paging keys while the sermon is on air.
        QTest::newRow("sermon, list, Space") << OnAirKey::Space << KeyFocus::ItemView << true << false << KeyAction::NextStep;
        QTest::newRow("sermon, list, Down") << OnAirKey::Down << KeyFocus::ItemView << true << false << KeyAction::NextStep;
        // Ctrl with an arrow has no meaning for the sermon and does nothing.
        QTest::newRow("sermon, Ctrl+Left") << OnAirKey::CtrlLeft << free << true << false << KeyAction::Nothing;
        // Black: paging refused, B restores.
        QTest::newRow("sermon, black, Space") << OnAirKey::Space << free << true << true << KeyAction::RefusedWhileBlack;
        QTest::newRow("sermon, black, Left") << OnAirKey::Left << free << true << true << KeyAction::RefusedWhileBlack;
        QTest::newRow("sermon, black, B") << OnAirKey::Black << free << true << true << KeyAction::ToggleBlack;
        // Scripture on air: the passage.
        QTest::newRow("scripture, Right") << OnAirKey::Right << free << false << false << KeyAction::NextVerse;
        QTest::newRow("scripture, Left") << OnAirKey::Left << free << false << false << KeyAction::PreviousVerse;
        // With scripture on air, Ctrl+Left extends the passage's start and Ctrl+Right shrinks it.
        QTest::newRow("scripture, Ctrl+Left") << OnAirKey::CtrlLeft << free << false << false << KeyAction::ExtendStart;
        QTest::newRow("scripture, Ctrl+Right") << OnAirKey::CtrlRight << free << false << false << KeyAction::ShrinkStart;
        QTest::newRow("scripture, Up") << OnAirKey::Up << free << false << false << KeyAction::ScrollUp;
        QTest::newRow("scripture, Down") << OnAirKey::Down << free << false << false << KeyAction::ScrollDown;
        QTest::newRow("scripture, Space") << OnAirKey::Space << free << false << false << KeyAction::TogglePause;
        // PageDown has no scripture action, so it goes on to the focused widget.
        QTest::newRow("scripture, PageDown") << OnAirKey::PageDown << free << false << false << KeyAction::ToWidget;
        // With a list focused during scripture the arrows go to the list, while B still toggles
        // black.
        QTest::newRow("scripture, list, Down") << OnAirKey::Down << KeyFocus::ItemView << false << false << KeyAction::ToWidget;
        QTest::newRow("scripture, list, B") << OnAirKey::Black << KeyFocus::ItemView << false << false << KeyAction::ToggleBlack;
        // Black also refuses the verse moves and the pause toggle.
        QTest::newRow("scripture, black, Right") << OnAirKey::Right << free << false << true << KeyAction::RefusedWhileBlack;
        QTest::newRow("scripture, black, Space") << OnAirKey::Space << free << false << true << KeyAction::RefusedWhileBlack;
    }
    void rule()
    {
        QFETCH(OnAirKey, key);
        QFETCH(KeyFocus, focus);
        QFETCH(bool, sermon);
        QFETCH(bool, black);
        QFETCH(KeyAction, action);
        // The KeyState fields are built in the order focus, sermon on air, black.
        QCOMPARE(on_air_key_action(key, KeyState{focus, sermon, black}), action);
    }
};

// Only a pure function is tested, so no QApplication is created.
QTEST_APPLESS_MAIN(TestOnAirKeys)
#include "tst_on_air_keys.moc"
