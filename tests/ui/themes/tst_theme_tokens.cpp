// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Theme tokens: both themes must carry the same keys with usable colours, unknown names fall back
// to dark, and the legacy aliases must stay in step with the tokens they repeat.

#include "ui/themes/theme_tokens.h"

#include <QTest>

using namespace veridane;

// Each slot ending in _data fills a table of rows, and the slot of the same name without the
// suffix runs once per row, reading the columns with QFETCH.
class TestThemeTokens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two rows, one per theme, so the key and colour checks below run for dark and light alike.
    void both_themes_have_the_same_valid_tokens_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
    }

    void both_themes_have_the_same_valid_tokens()
    {
        QFETCH(QString, theme);
        const QVariantMap tokens = theme_tokens(theme);
        // The key list must have 36 entries; removeDuplicates returns how many entries it removed,
        // so 0 means each key appears once.
        QCOMPARE(theme_token_keys().size(), 36);
        QCOMPARE(theme_token_keys().removeDuplicates(), 0);

        // QVariantMap keys come back in ascending order, so the expected list is sorted before
        // comparing; it is the key list plus text_disabled, so each theme map holds 37 entries,
        // "name" among them.
        QStringList expected_keys = theme_token_keys();
        expected_keys.append(QStringLiteral("text_disabled"));
        expected_keys.sort();
        QCOMPARE(tokens.keys(), expected_keys);
        QCOMPARE(tokens.value(QStringLiteral("name")).toString(), theme);
        // text_disabled is the one entry outside the key list, and it must hold exactly the value
        // of text_faint.
        QCOMPARE(tokens.value(QStringLiteral("text_disabled")), tokens.value(QStringLiteral("text_faint")));

        for (auto it = tokens.cbegin(); it != tokens.cend(); ++it) {
            // The "name" entry holds the theme name checked above, not a colour, so it is exempt
            // from the format check.
            if (it.key() == u"name")
                continue;
            // QColor::fromString alone would also accept forms such as "#abc" or "black"; the
            // length and '#' checks below turn those away.
            const QString text = it.value().toString();
            // Stylesheets take the text as it is, so it must be "#RRGGBB" exactly.
            QVERIFY2(text.size() == 7 && text.startsWith(u'#') && QColor::fromString(text).isValid(),
                     qPrintable(it.key() + u" = " + text));
        }
    }

    // Builds 16 rows, each of the 8 alias pairs for each theme, tagged like "dark window_bg".
    void legacy_aliases_repeat_their_tokens_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("token");
        const std::pair<const char *, const char *> pairs[] = {
            {"window_bg", "canvas"},         {"toolbar_bg", "surface"},       {"panel_bg", "surface_raised"},
            {"item_bg", "control"},          {"item_hover", "control_hover"}, {"text_primary", "text"},
            {"text_secondary", "text_muted"}, {"accent_hover_legacy", "accent_hover"},
        };
        for (const char *theme : {"dark", "light"}) {
            for (const auto &[alias, token] : pairs) {
                QTest::addRow("%s %s", theme, alias)
                    << QString::fromLatin1(theme) << QString::fromLatin1(alias) << QString::fromLatin1(token);
            }
        }
    }

    void legacy_aliases_repeat_their_tokens()
    {
        QFETCH(QString, theme);
        QFETCH(QString, alias);
        QFETCH(QString, token);
        const QVariantMap tokens = theme_tokens(theme);
        // Checked first because value() of an absent key is an invalid QVariant, and two absent
        // keys would compare equal below.
        QVERIFY(tokens.contains(alias));
        QCOMPARE(tokens.value(alias), tokens.value(token));
    }

    // The empty name, a capitalised "Light" and an unknown name must all give dark; the capital
    // row shows the name match is case-sensitive.
    void themes_differ_and_unknown_names_give_dark_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("upper-case Light") << QStringLiteral("Light");
        QTest::newRow("other") << QStringLiteral("solarized");
    }

    void themes_differ_and_unknown_names_give_dark()
    {
        QFETCH(QString, name);
        // theme_tokens() with no argument is the dark table, as the next line confirms, so each
        // row must yield the whole dark map.
        QCOMPARE(theme_tokens(name), theme_tokens());
        QCOMPARE(theme_tokens().value(QStringLiteral("name")).toString(), QStringLiteral("dark"));
        // Without this check a fallback could pass merely because both themes held the same
        // values.
        QVERIFY(theme_tokens(QStringLiteral("light")) != theme_tokens(QStringLiteral("dark")));
    }

    // Callers may change their copy; the next caller must still get the table.
    void returned_tokens_are_a_copy()
    {
        QVariantMap tokens = theme_tokens(QStringLiteral("light"));
        const QVariant canvas = tokens.value(QStringLiteral("canvas"));
        // Only the local copy changes; the next line fetches the light table again and expects the
        // original "canvas" value.
        tokens[QStringLiteral("canvas")] = QStringLiteral("#123456");
        QCOMPARE(theme_tokens(QStringLiteral("light")).value(QStringLiteral("canvas")), canvas);
    }

    void theme_color_falls_back_when_unusable()
    {
        // One entry of each kind: a "#RRGGBB" string, text that is no colour, and a QColor stored
        // directly.
        const QVariantMap tokens{{QStringLiteral("canvas"), QStringLiteral("#0B0E14")},
                                 {QStringLiteral("bad"), QStringLiteral("not a colour")},
                                 {QStringLiteral("typed"), QColor(Qt::red)}};
        const QColor fallback(Qt::green);
        // The string is parsed: "#0B0E14" gives red 0x0B, green 0x0E and blue 0x14.
        QCOMPARE(theme_color(tokens, QStringLiteral("canvas"), fallback), QColor(0x0B, 0x0E, 0x14));
        QCOMPARE(theme_color(tokens, QStringLiteral("typed"), fallback), QColor(Qt::red));
        // Unparsable text and an absent key both give the caller's fallback, here green.
        QCOMPARE(theme_color(tokens, QStringLiteral("bad"), fallback), fallback);
        QCOMPARE(theme_color(tokens, QStringLiteral("missing"), fallback), fallback);
    }
};

// A core application without GUI suffices, since no widget is created.
QTEST_GUILESS_MAIN(TestThemeTokens)
#include "tst_theme_tokens.moc"
