// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/player/session_bar.h"

#include <QSignalSpy>
#include <QTest>

using namespace veridane;

class TestSessionBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void starts_hidden()
    {
        // A new bar starts hidden, with fixed object names and the default status text.
        SessionBar bar;
        QVERIFY(bar.isHidden());
        QCOMPARE(bar.objectName(), QStringLiteral("sermonSessionBar"));
        QCOMPARE(bar.status_label()->text(), QStringLiteral("放映中"));
        QCOMPARE(bar.next_button()->objectName(), QStringLiteral("sermonSessionNext"));
        QCOMPARE(bar.end_button()->objectName(), QStringLiteral("sermonSessionEnd"));
        // All five buttons share a fixed 36 px height and a pointing-hand cursor.
        for (QPushButton *button : {bar.prev_button(), bar.next_button(), bar.scripture_button(),
                                    bar.sermon_button(), bar.end_button()}) {
            QCOMPARE(button->minimumHeight(), 36);
            QCOMPARE(button->maximumHeight(), 36);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    void channel_sets_buttons_and_label_data()
    {
        // The rows cross the on-air channel, an optional page text and the black-screen flag, with
        // the exact label text each combination must produce.
        QTest::addColumn<bool>("sermon_on_air");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("black");
        QTest::addColumn<QString>("label");
        QTest::newRow("sermon with page") << true << QStringLiteral("3/12") << false << QStringLiteral("观众：讲篇  3/12");
        QTest::newRow("sermon without page") << true << QString() << false << QStringLiteral("观众：讲篇");
        QTest::newRow("scripture") << false << QString() << false << QStringLiteral("观众：经文");
        // Under black the bar says so, and nothing pages.
        QTest::newRow("black over the sermon") << true << QStringLiteral("3/12") << true
                                               << QStringLiteral("观众：黑屏（讲篇 3/12 · 按 B 恢复）");
        QTest::newRow("black over scripture") << false << QString() << true << QStringLiteral("观众：黑屏（经文 · 按 B 恢复）");
    }
    void channel_sets_buttons_and_label()
    {
        QFETCH(bool, sermon_on_air);
        QFETCH(QString, page);
        QFETCH(bool, black);
        QFETCH(QString, label);
        SessionBar bar;
        // The page text and black flag come straight from the row, and the channel is chosen from
        // sermon_on_air.
        bar.set_on_air(sermon_on_air ? SermonChannel::Sermon : SermonChannel::Scripture, page, black);
        QCOMPARE(bar.status_label()->text(), label);
        // Paging works only while the sermon is on air and the screen is not black. The channel
        // buttons ignore black, and end stays enabled in every case.
        QCOMPARE(bar.prev_button()->isEnabled(), sermon_on_air && !black);
        QCOMPARE(bar.next_button()->isEnabled(), sermon_on_air && !black);
        QCOMPARE(bar.scripture_button()->isEnabled(), sermon_on_air);
        QCOMPARE(bar.sermon_button()->isEnabled(), !sermon_on_air);
        QVERIFY(bar.end_button()->isEnabled());
        // The object names of the two channel buttons swap between the active and idle names to
        // follow the on-air channel.
        QCOMPARE(bar.sermon_button()->objectName(),
                 sermon_on_air ? QStringLiteral("sermonChannelActive") : QStringLiteral("sermonChannelIdle"));
        QCOMPARE(bar.scripture_button()->objectName(),
                 sermon_on_air ? QStringLiteral("sermonChannelIdle") : QStringLiteral("sermonChannelActive"));
    }

    // Disabled buttons must not emit: with scripture on air only 显示讲篇 and 结束放映 react.
    void only_enabled_buttons_emit()
    {
        SessionBar bar;
        // The bar is shown so that the simulated mouse clicks reach its buttons.
        bar.show();
        // With scripture on air, prev, next and the scripture button are disabled. This call
        // passes only the channel and relies on the default page text and black flag.
        bar.set_on_air(SermonChannel::Scripture);
        QSignalSpy prev(&bar, &SessionBar::prev_page);
        QSignalSpy next(&bar, &SessionBar::next_page);
        QSignalSpy scripture(&bar, &SessionBar::to_scripture);
        QSignalSpy sermon(&bar, &SessionBar::to_sermon);
        QSignalSpy end(&bar, &SessionBar::end_session);
        // Clicks every button once. A disabled button takes the click and emits nothing, so only
        // sermon and end fire.
        for (QPushButton *button : {bar.prev_button(), bar.next_button(), bar.scripture_button(),
                                    bar.sermon_button(), bar.end_button()})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(prev.count(), 0);
        QCOMPARE(next.count(), 0);
        QCOMPARE(scripture.count(), 0);
        QCOMPARE(sermon.count(), 1);
        QCOMPARE(end.count(), 1);
    }
};

QTEST_MAIN(TestSessionBar)
#include "tst_session_bar.moc"
