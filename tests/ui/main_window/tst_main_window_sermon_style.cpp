// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sermon rules travel with the application stylesheet from the first moment, so the session
// bar and the sermon button are styled before the editor was ever opened, in both themes.
#include "support/snapshot.h"
#include "support/widget_checks.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_fixture.h"
#include "ui/sermon/player/session_bar.h"
#include "ui/sermon/sermon_theme.h"
#include "ui/themes/theme_tokens.h"

#include <QApplication>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

class TestMainWindowSermonStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sermon_rules_from_start_and_after_theme_change()
    {
        quiet_offscreen_platform_warnings();
        MainWindowFixture fixture;
        MainWindow &window = fixture.open();
        const QString start = window.theme;
        QVERIFY(qApp->styleSheet().endsWith(without_editor_rules(build_sermon_stylesheet(start, sermon_arrow_down_path(start)))));

        const QString other = start == u"light" ? u"dark"_s : u"light"_s;
        for (const QString &theme : {other, start}) {
            window._on_theme_changed(theme);
            QVERIFY(qApp->styleSheet().endsWith(without_editor_rules(build_sermon_stylesheet(theme, sermon_arrow_down_path(theme)))));

            // The bar takes its surface colour from the sermon rules.
            window.session_bar->show();
            window.session_bar->resize(900, window.session_bar->sizeHint().height());
            const QImage bar = window.session_bar->grab().toImage();
            QCOMPARE(bar.pixelColor(4, bar.height() / 2), QColor(theme_tokens(theme).value(u"surface"_s).toString()));
            save_snapshot(bar, u"session-bar-"_s + theme);
        }
    }
};

QTEST_MAIN(TestMainWindowSermonStyle)
#include "tst_main_window_sermon_style.moc"
