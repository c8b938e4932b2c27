// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "panel_fixtures.h"
#include "slide_list_drops.h"

#include "support/widget_checks.h"
#include "ui/sermon/editor/slide_list_view.h"
#include "ui/sermon/editor/slide_list_widget.h"

#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace veridane;
using namespace veridane::test;
using namespace Qt::StringLiterals;

namespace {

// Builds a deck of exactly the given number of slides with the ids slide_1, slide_2 and so on,
// numbered from 1, so the tests can read order and thumbnails back by id; deck(5) gives rows
// labelled "1 / 5" to "5 / 5".
SermonDocument deck(int slides)
{
    SermonDocument document = new_document(u"主日讲道"_s);
    // Clearing drops any slide new_document starts with, so the slide count is exactly the
    // argument.
    document.slides.clear();
    for (int i = 0; i < slides; ++i) {
        Slide slide = new_slide();
        slide.id = u"slide_%1"_s.arg(i + 1);
        document.slides.append(slide);
    }
    return document;
}

QPixmap solid(QSize size, QColor colour)
{
    QPixmap picture(size);
    picture.fill(colour);
    return picture;
}

// Renders a row's icon at the thumbnail size; the tests sample pixel (88, 50), the middle of a 176
// × 99 icon, to tell which picture a row carries.
QImage icon_image(const SlideListWidget &list, int row)
{
    return list.list_view()->item(row)->icon().pixmap(SlideListWidget::THUMB_SIZE).toImage();
}

// Five pixels past the centre of a row's cell, in its lower half; the drop tests expect a drop
// here to land after that row, so row 0 dropped below row 2 ends up third.
QPoint below_row(const SlideListWidget &list, int row)
{
    const QRect rect = list.list_view()->visualItemRect(list.list_view()->item(row));
    return QPoint(rect.center().x(), rect.center().y() + 5);
}

} // namespace

class TestSlideListWidget : public QObject
{
    Q_OBJECT

    SermonDocument m_document;
    // Recreated in init and destroyed in cleanup, so every test function starts from a fresh
    // widget; m_document is a member because set_document is given its address, so the deck must
    // stay alive while the widget shows it.
    std::unique_ptr<SlideListWidget> m_list;

    SlideListView *view() const { return m_list->list_view(); }

private Q_SLOTS:
    void initTestCase() { quiet_offscreen_platform_warnings(); }

    // Qt Test runs this before each test function.
    void init()
    {
        m_document = deck(5);
        m_list = std::make_unique<SlideListWidget>();
        m_list->resize(SlideListWidget::PANEL_WIDTH, 700);
        // The window is shown and exposed before rows are loaded, so the clicks and visualItemRect
        // positions the tests use refer to an on-screen viewport.
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
        m_list->set_document(&m_document);
    }

    void cleanup() { m_list.reset(); }

    void layout_and_rows()
    {
        QCOMPARE(m_list->objectName(), u"sermonSlideList"_s);
        // PANEL_WIDTH, used in init, is expected to be 220.
        QCOMPARE(m_list->width(), 220);
        QCOMPARE(view()->objectName(), u"sermonSlideListView"_s);
        QCOMPARE(view()->viewMode(), QListView::IconMode);
        QCOMPARE(view()->iconSize(), QSize(176, 99));
        QCOMPARE(view()->gridSize(), QSize(192, 136));
        QCOMPARE(view()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(view()->dragDropMode(), QAbstractItemView::InternalMove);
        QCOMPARE(m_list->add_button()->text(), u"＋"_s);
        QCOMPARE(m_list->duplicate_button()->toolTip(), u"复制选中页"_s);
        QCOMPARE(m_list->delete_button()->toolTip(), u"删除选中页"_s);

        // Each row is labelled "position / total", counting from 1.
        QCOMPARE(row_texts(view()), (QStringList{u"1 / 5"_s, u"2 / 5"_s, u"3 / 5"_s, u"4 / 5"_s, u"5 / 5"_s}));
        QCOMPARE(view()->item(2)->toolTip(), u"第 3 页，共 5 页"_s);
        QCOMPARE(m_list->meta_label()->text(), u"共 5 页"_s);
        QCOMPARE(m_list->slide_ids(), (QStringList{u"slide_1"_s, u"slide_2"_s, u"slide_3"_s, u"slide_4"_s, u"slide_5"_s}));
        QCOMPARE(m_list->current_index(), 0);
        // Every cell lies one under the other in one column.
        QCOMPARE(view()->visualItemRect(view()->item(0)).x(), view()->visualItemRect(view()->item(4)).x());

        // A null document empties the rows and blanks the page count.
        m_list->set_document(nullptr);
        QCOMPARE(view()->count(), 0);
        QVERIFY(m_list->meta_label()->text().isEmpty());
    }

    // Rebuilding never announces anything, clamps the current row, and keeps each slide's
    // thumbnail by its id; a new slide shows the grey placeholder.
    void refresh_keeps_thumbnails()
    {
        // Both spies are attached before the thumbnails are set and the rows rebuilt, so a signal
        // from either step would be counted.
        QSignalSpy selected(m_list.get(), &SlideListWidget::slide_selected);
        QSignalSpy reordered(m_list.get(), &SlideListWidget::slides_reordered);
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        // Each row gets a 16:9 picture in its own colour; the colour then identifies the slide
        // after rows shift.
        for (int row = 0; row < 5; ++row)
            m_list->update_thumbnail(row, solid(QSize(336, 189), colours[row]));

        // Removing index 1 drops slide_2, so slide_3 moves to row 1 and slide_5 to row 3; the
        // appended slide has an id the widget has no picture for.
        m_document.slides.removeAt(1);
        Slide added = new_slide();
        m_document.slides.append(added);
        // Asking for row 9 of five rows clamps to the last row, 4.
        m_list->refresh(9);
        QCOMPARE(m_list->current_index(), 4);
        QCOMPARE(icon_image(*m_list, 0).pixelColor(88, 50), QColor(Qt::red));
        QCOMPARE(icon_image(*m_list, 1).pixelColor(88, 50), QColor(Qt::blue));
        QCOMPARE(icon_image(*m_list, 3).pixelColor(88, 50), QColor(Qt::cyan));
        // Row 4 is the new slide and shows the grey placeholder.
        QCOMPARE(icon_image(*m_list, 4).pixelColor(88, 50), QColor(Qt::darkGray));
        QCOMPARE(selected.count(), 0);
        QCOMPARE(reordered.count(), 0);
    }

    // A 16:9 picture fills the cell; a 4:3 one sits centred between black bars, 132 × 99.
    void thumbnails_letterboxed()
    {
        m_list->update_thumbnail(0, solid(QSize(336, 189), Qt::white));
        // 336 × 252 is 4:3; scaled to 99 high it is 132 wide, leaving (176 − 132) / 2 = 22 black
        // columns on each side, so columns 22 to 153 are picture while 21 and 154 are bar.
        m_list->update_thumbnail(1, solid(QSize(336, 252), Qt::white));
        const QImage wide = icon_image(*m_list, 0);
        QCOMPARE(wide.size(), QSize(176, 99));
        QCOMPARE(wide.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(wide.pixelColor(175, 98), QColor(Qt::white));
        const QImage square = icon_image(*m_list, 1);
        QCOMPARE(square.pixelColor(21, 50), QColor(Qt::black));
        QCOMPARE(square.pixelColor(22, 50), QColor(Qt::white));
        QCOMPARE(square.pixelColor(153, 50), QColor(Qt::white));
        QCOMPARE(square.pixelColor(154, 50), QColor(Qt::black));

        // A missing row or an empty picture is ignored.
        m_list->update_thumbnail(7, solid(QSize(10, 10), Qt::red));
        // Rows 7 and -1 lie outside the five rows.
        m_list->update_thumbnail(-1, solid(QSize(10, 10), Qt::red));
        // A null pixmap leaves row 2 on its placeholder.
        m_list->update_thumbnail(2, QPixmap());
        QCOMPARE(icon_image(*m_list, 2).pixelColor(88, 50), QColor(Qt::darkGray));
    }

    // A click on a row announces it; a silent change and a rebuild do not.
    void operator_choice_is_announced()
    {
        QSignalSpy selected(m_list.get(), &SlideListWidget::slide_selected);
        // A click in the centre of row 2's cell must emit slide_selected once, carrying 2.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualItemRect(view()->item(2)).center());
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 2);
        // Moving the current row by keyboard counts as an operator choice too: row 3, second
        // emission.
        QTest::keyClick(view(), Qt::Key_Down);
        QCOMPARE(selected.count(), 2);
        QCOMPARE(selected.at(1).at(0).toInt(), 3);

        // Neither the silent setter nor refresh emits, yet refresh(1) still moves the current row
        // to 1.
        m_list->set_current_row_silently(0);
        m_list->refresh(1);
        QCOMPARE(m_list->current_index(), 1);
        QCOMPARE(selected.count(), 2);
    }

    void buttons_request()
    {
        QSignalSpy add(m_list.get(), &SlideListWidget::add_requested);
        QSignalSpy duplicate(m_list.get(), &SlideListWidget::duplicate_requested);
        QSignalSpy remove(m_list.get(), &SlideListWidget::delete_requested);
        // Each button emits only its own request, exactly once.
        QTest::mouseClick(m_list->add_button(), Qt::LeftButton);
        QTest::mouseClick(m_list->duplicate_button(), Qt::LeftButton);
        QTest::mouseClick(m_list->delete_button(), Qt::LeftButton);
        QCOMPARE(add.count(), 1);
        QCOMPARE(duplicate.count(), 1);
        QCOMPARE(remove.count(), 1);
        // The list itself never changes the document.
        QCOMPARE(m_document.slides.size(), 5);
    }

    // Ctrl+Shift clicks and Select All choose several rows; they come back ascending, once each.
    void selection_queries()
    {
        // Focus lets the Select All shortcut reach the view.
        view()->setFocus();
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualItemRect(view()->item(3)).center());
        // Rows are picked in the order 3 then 1, yet selected_indexes reports them sorted.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view()->visualItemRect(view()->item(1)).center());
        QCOMPARE(m_list->selected_indexes(), (QList<int>{1, 3}));
        QTest::keySequence(view(), QKeySequence::SelectAll);
        QCOMPARE(m_list->selected_indexes(), (QList<int>{0, 1, 2, 3, 4}));
        view()->clearSelection();
        // The programmatic select-all must match the keyboard one.
        m_list->select_all_slides();
        QCOMPARE(m_list->selected_indexes().size(), 5);
    }

    // The thumbnail queue starts with the rows the operator can see.
    void visible_rows_first()
    {
        // Twenty slides in 136-pixel grid cells overflow the 700-pixel panel, so only part of the
        // list is on screen.
        m_document = deck(20);
        m_list->set_document(&m_document);
        const QList<int> visible = m_list->visible_indexes();
        QVERIFY(!visible.isEmpty());
        QCOMPARE(visible.first(), 0);
        QVERIFY(visible.size() < 20);
        // The visible rows must form one unbroken run from row 0.
        for (qsizetype i = 1; i < visible.size(); ++i)
            QCOMPARE(visible.at(i), visible.at(i - 1) + 1);

        // After scrolling to the end, row 19 is visible and row 0 is not.
        view()->scrollToBottom();
        QVERIFY(m_list->visible_indexes().contains(19));
        QVERIFY(!m_list->visible_indexes().contains(0));
    }

    // Dropping a row below the third reports the new order once, after the drop, and moves
    // the thumbnails with their rows; the current slide stays current.
    void drop_reorders_once()
    {
        // Row 0 gets a red picture so its thumbnail can be followed to its new row.
        m_list->update_thumbnail(0, solid(QSize(336, 189), Qt::red));
        QSignalSpy reordered(m_list.get(), &SlideListWidget::slides_reordered);
        QSignalSpy selected(m_list.get(), &SlideListWidget::slide_selected);
        view()->setCurrentRow(0);
        drop_rows(*m_list, {0}, below_row(*m_list, 2));
        // Right after the drop no report has been emitted; QTRY_COMPARE then spins the event loop
        // until exactly one arrives, showing the report is delivered later.
        QCOMPARE(reordered.count(), 0);
        QTRY_COMPARE(reordered.count(), 1);
        const QStringList order{u"slide_2"_s, u"slide_3"_s, u"slide_1"_s, u"slide_4"_s, u"slide_5"_s};
        QCOMPARE(reordered.at(0).at(0).toStringList(), order);
        QCOMPARE(m_list->slide_ids(), order);
        QCOMPARE(icon_image(*m_list, 2).pixelColor(88, 50), QColor(Qt::red));
        // slide_1 moved from row 0 to row 2 and stays current without any slide_selected.
        QCOMPARE(m_list->current_index(), 2);
        QCOMPARE(selected.count(), 0);
        // Only the row texts are rebuilt by the window's refresh; the document is untouched.
        QCOMPARE(m_document.slides.at(0).id, u"slide_1"_s);
    }

    void drop_several_rows_to_the_end()
    {
        view()->item(1)->setSelected(true);
        view()->item(3)->setSelected(true);
        QSignalSpy reordered(m_list.get(), &SlideListWidget::slides_reordered);
        // Rows 1 and 3 dropped below the last row go to the end in their old relative order.
        drop_rows(*m_list, {1, 3}, below_row(*m_list, 4));
        QTRY_COMPARE(reordered.count(), 1);
        QCOMPARE(reordered.at(0).at(0).toStringList(),
                 (QStringList{u"slide_1"_s, u"slide_3"_s, u"slide_5"_s, u"slide_2"_s, u"slide_4"_s}));
    }

    // Dropping a row onto its own place, or a drop that did not come from this list, reports
    // nothing and moves nothing.
    void drops_that_change_nothing_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("own place") << false;
        QTest::newRow("other list") << true;
    }
    // Runs once for each row of drops_that_change_nothing_data.
    void drops_that_change_nothing()
    {
        QFETCH(bool, foreign);
        QSignalSpy reordered(m_list.get(), &SlideListWidget::slides_reordered);
        const QStringList before = m_list->slide_ids();
        if (foreign) {
            // A second widget with its own five-slide deck supplies drag data that comes from a
            // different list.
            SlideListWidget other;
            SermonDocument other_deck = deck(5);
            other.set_document(&other_deck);
            // The model returns a new QMimeData that the caller owns, so the unique_ptr deletes it
            // once the drop is done.
            std::unique_ptr<QMimeData> data(
                other.list_view()->model()->mimeData({other.list_view()->model()->index(0, 0)}));
            drag_and_drop(view(), data.get(), below_row(*m_list, 3));
        } else {
            // Row 1 dropped just below its own centre lands where it already was.
            drop_rows(*m_list, {1}, below_row(*m_list, 1));
        }
        // The wait gives a late, queued report time to arrive before asserting there is none.
        QTest::qWait(50);
        QCOMPARE(reordered.count(), 0);
        QCOMPARE(m_list->slide_ids(), before);
    }

    // Pressing and dragging starts a real drag; a platform without drag and drop just ends it,
    // leaving the rows as they were.
    void pointer_drag_leaves_rows_when_nothing_drops()
    {
        QSignalSpy reordered(m_list.get(), &SlideListWidget::slides_reordered);
        const QPoint start = view()->visualItemRect(view()->item(0)).center();
        QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, start);
        // Six moves of 60 pixels carry the pointer 360 pixels down, well past the drag threshold,
        // before the release at the last point.
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(view()->viewport(), start + QPoint(0, step * 60));
        QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, start + QPoint(0, 360));
        QTest::qWait(50);
        QCOMPARE(reordered.count(), 0);
        // slide_1 must still head the list.
        QCOMPARE(m_list->slide_ids().first(), u"slide_1"_s);
    }
};

QTEST_MAIN(TestSlideListWidget)
#include "tst_slide_list_widget.moc"
