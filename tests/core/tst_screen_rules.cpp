// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/screen_rules.h"

#include <QTest>

using namespace veridane;

// Each test slot below is paired with a same-named _data slot whose rows QTest runs one by one,
// and QFETCH reads the columns back by the names given to addColumn.
class TestScreenRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected mode depends only on the screen count: zero or one screen gives "none", exactly
    // two gives "direct", and three or more, up to six in these rows, give "ask".
    void open_mode_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("mode");
        QTest::newRow("no screen") << 0 << QStringLiteral("none");
        QTest::newRow("one") << 1 << QStringLiteral("none");
        QTest::newRow("two") << 2 << QStringLiteral("direct");
        QTest::newRow("three") << 3 << QStringLiteral("ask");
        QTest::newRow("six") << 6 << QStringLiteral("ask");
    }
    void open_mode()
    {
        QFETCH(int, count);
        QFETCH(QString, mode);
        QCOMPARE(extension_open_mode(count), mode);
    }

    // A chosen name comes back trimmed. fell_back is true only when a non-blank saved name is
    // missing and the first non-blank listed name is picked instead. An empty or blank saved name
    // picks that first name silently, and a list with no usable name yields no choice.
    void resolve_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("fell_back");
        const QStringList two{QStringLiteral("PROJ"), QStringLiteral("SIDE")};
        QTest::newRow("saved still there") << two << QStringLiteral("SIDE") << QStringLiteral("SIDE") << false;
        QTest::newRow("saved with spaces") << two << QStringLiteral("  SIDE ") << QStringLiteral("SIDE") << false;
        QTest::newRow("saved gone") << two << QStringLiteral("OLD") << QStringLiteral("PROJ") << true;
        QTest::newRow("nothing saved") << two << QString() << QStringLiteral("PROJ") << false;
        QTest::newRow("blank saved") << two << QStringLiteral("   ") << QStringLiteral("PROJ") << false;
        QTest::newRow("blank names skipped") << QStringList{QStringLiteral(" "), QStringLiteral("B")}
                                             << QStringLiteral("X") << QStringLiteral("B") << true;
        QTest::newRow("no outputs") << QStringList{} << QStringLiteral("PROJ") << QString() << false;
        QTest::newRow("only blank outputs") << QStringList{QString()} << QString() << QString() << false;
    }
    void resolve()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, saved);
        QFETCH(QString, chosen);
        QFETCH(bool, fell_back);
        const auto [name, fallback] = resolve_saved_output(names, saved);
        QCOMPARE(name.value_or(QString()), chosen);
        // An empty expected name stands for no value at all, so the optional must be empty exactly
        // then and never hold an empty string.
        QCOMPARE(name.has_value(), !chosen.isEmpty());
        QCOMPARE(fallback, fell_back);
    }

    void label()
    {
        // The label joins the screen number and the width×height resolution after a fixed prefix,
        // with two spaces before the size.
        QCOMPARE(screen_choice_label(2, 1920, 1080), QStringLiteral("扩展屏 2  1920×1080"));
    }
};

// The macro supplies main() with a QCoreApplication and no GUI, and the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestScreenRules)
#include "tst_screen_rules.moc"
