// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The second translation the settings chose, without a window: each choice is opened once.
#include "core/bible_database.h"
#include "core/second_translation.h"
#include "support/fixture_db.h"
#include "ui/main_window/second_translation_choice.h"

#include <QTemporaryDir>
#include <QTest>

using namespace veridane;
using namespace Qt::StringLiterals;

class TestSecondTranslationChoice : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString folder() const { return m_dir->path(); }
    SecondTranslationChoice choice() const { return SecondTranslationChoice({folder()}); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        test::make_translation_fixture(folder());
    }

    // A file that cannot be opened is reported once, not again with every passage that asks for
    // the translation; only another choice tries again, and its success leaves no stale reason.
    void a_failed_choice_is_tried_once()
    {
        SecondTranslationChoice chosen = choice();
        QVERIFY(!chosen.choice());
        QVERIFY(chosen.choose(u"gone.db"_s));
        QVERIFY(!chosen.translation());
        QCOMPARE(chosen.error(), u"找不到译本数据库 gone.db，只显示和合本经文。"_s);
        test::make_translation_fixture(folder(), u"gone.db"_s);
        QVERIFY(!chosen.choose(u"gone.db"_s));
        QVERIFY(!chosen.translation());

        QVERIFY(chosen.choose(QString()));
        QCOMPARE(chosen.choice(), std::optional<QString>(QString()));
        QVERIFY(chosen.error().isEmpty());
        QVERIFY(chosen.choose(u"gone.db"_s));
        QVERIFY(chosen.translation());
        QVERIFY(chosen.error().isEmpty());
    }

    // The open translation names itself in the footer and fills the rows; none leaves them alone.
    void the_open_translation_fills_rows()
    {
        BibleDatabase primary(test::make_standard_fixture(folder()));
        const ScriptureSelection john = ScriptureSelection::single_chapter(u"约翰福音"_s, 3, 16, 16);
        SecondTranslationChoice chosen = choice();
        QList<VerseRow> rows = primary.get_selection_verses(john);
        chosen.attach(primary, john.book(), rows);
        QVERIFY(rows.first().second_text.isEmpty());
        QVERIFY(chosen.credit().isEmpty());

        QVERIFY(chosen.choose(u"TEB.db"_s));
        QCOMPARE(chosen.credit(), u"和合本 · Test English Bible"_s);
        chosen.attach(primary, john.book(), rows);
        QCOMPARE(rows.first().second_text, test::fixture_second_text(u"约翰福音"_s, 3, 16));
    }
};

QTEST_GUILESS_MAIN(TestSecondTranslationChoice)
#include "tst_second_translation_choice.moc"
