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
        SessionBar bar;
        QVERIFY(bar.isHidden());
        QCOMPARE(bar.objectName(), QStringLiteral("sermonSessionBar"));
        QCOMPARE(bar.status_label()->text(), QStringLiteral("放映中"));
        QCOMPARE(bar.next_button()->objectName(), QStringLiteral("sermonSessionNext"));
        QCOMPARE(bar.end_button()->objectName(), QStringLiteral("sermonSessionEnd"));
        for (QPushButton *button : {bar.prev_button(), bar.next_button(), bar.scripture_button(),
                                    bar.sermon_button(), bar.end_button()}) {
            QCOMPARE(button->minimumHeight(), 36);
            QCOMPARE(button->maximumHeight(), 36);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    void channel_sets_buttons_and_label_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("sermon_on_air");
        QTest::newRow("sermon with page") << QStringLiteral("sermon") << QStringLiteral("3/12")
                                          << QStringLiteral("观众：讲篇  3/12") << true;
        QTest::newRow("sermon without page") << QStringLiteral("sermon") << QString() << QStringLiteral("观众：讲篇") << true;
        QTest::newRow("scripture") << QStringLiteral("scripture") << QString() << QStringLiteral("观众：经文") << false;
        QTest::newRow("unknown is scripture") << QStringLiteral("other") << QString() << QStringLiteral("观众：经文") << false;
    }
    void channel_sets_buttons_and_label()
    {
        QFETCH(QString, channel);
        QFETCH(QString, page);
        QFETCH(QString, label);
        QFETCH(bool, sermon_on_air);
        SessionBar bar;
        bar.set_channel(channel, page);
        QCOMPARE(bar.status_label()->text(), label);
        QCOMPARE(bar.prev_button()->isEnabled(), sermon_on_air);
        QCOMPARE(bar.next_button()->isEnabled(), sermon_on_air);
        QCOMPARE(bar.scripture_button()->isEnabled(), sermon_on_air);
        QCOMPARE(bar.sermon_button()->isEnabled(), !sermon_on_air);
        QVERIFY(bar.end_button()->isEnabled());
        QCOMPARE(bar.sermon_button()->objectName(),
                 sermon_on_air ? QStringLiteral("sermonChannelActive") : QStringLiteral("sermonChannelIdle"));
        QCOMPARE(bar.scripture_button()->objectName(),
                 sermon_on_air ? QStringLiteral("sermonChannelIdle") : QStringLiteral("sermonChannelActive"));
    }

    // Disabled buttons must not emit: with scripture on air only 显示讲篇 and 结束放映 react.
    void only_enabled_buttons_emit()
    {
        SessionBar bar;
        bar.show();
        bar.set_channel(QStringLiteral("scripture"));
        QSignalSpy prev(&bar, &SessionBar::prev_page);
        QSignalSpy next(&bar, &SessionBar::next_page);
        QSignalSpy scripture(&bar, &SessionBar::to_scripture);
        QSignalSpy sermon(&bar, &SessionBar::to_sermon);
        QSignalSpy end(&bar, &SessionBar::end_session);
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
