// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Slide operations (add, delete, duplicate, reorder) and the background commands.
#include "ui/sermon/editor/sermon_editor_window.h"

#include "core/sermon/sermon_constructors.h"
#include "ui/sermon/editor/background_panel.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/editor/slide_list_widget.h"

#include <QScopedValueRollback>
#include <QSet>

namespace veridane {

namespace {

// Colour for new slides when there is no current slide to take from, and for a cleared background
// that was not a colour.
const QString FALLBACK_BACKGROUND = QStringLiteral("#1A1A2E");

} // namespace

void SermonEditorWindow::add_slide()
{
    if (!_edit_allowed())
        return;
    // The snapshot is taken before any change, so undo returns to the slide list as it was.
    _record_snapshot(true);
    _commit_geometry();
    const Slide *current = current_slide();
    Slide slide = current ? new_slide(FALLBACK_BACKGROUND, current->background) : new_slide();
    // Appending may move every slide in memory: the views are pointed at them again below.
    _forget_slide_views();
    doc.slides.append(slide);
    const int index = int(doc.slides.size()) - 1;
    m_slide_index = index;
    // Before the slide is shown: while presenting, the projection turns to it from this document.
    _set_modified(true);
    m_slide_list->refresh(index);
    show_slide(index);
    if (m_presenting)
        _status(QStringLiteral("已添加一页"), 2000);
}

void SermonEditorWindow::delete_slides()
{
    if (!_edit_allowed())
        return;
    const QList<int> rows = _chosen_slide_rows();
    if (rows.isEmpty())
        return;
    // Deleting every slide is refused: a sermon keeps at least one.
    if (rows.size() >= doc.slides.size()) {
        m_dialogs->information(this, QStringLiteral("提示"), QStringLiteral("至少保留一页幻灯片。"));
        return;
    }
    _record_snapshot(true);
    _forget_slide_views();
    // The canvas is cleared first because it may point at a slide that is about to go.
    m_canvas->clear_canvas();
    // Removal runs from the back, so with rows in ascending order each index still names its
    // slide.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        doc.slides.removeAt(*it);
    // The first deleted row is shown, or the last remaining slide: deleting rows 3 and 4 of five
    // leaves three slides and shows index 2.
    const int index = std::min(rows.first(), int(doc.slides.size()) - 1);
    m_slide_index = index;
    _set_modified(true);
    m_slide_list->refresh(index);
    show_slide(index);
}

void SermonEditorWindow::duplicate_slides()
{
    if (!_edit_allowed())
        return;
    const QList<int> rows = _chosen_slide_rows();
    if (rows.isEmpty())
        return;
    _record_snapshot(true);
    // Geometry is committed before cloning, so the clones carry the canvas's latest layout.
    _commit_geometry();
    QList<Slide> clones;
    for (int row : rows)
        clones.append(doc.slides.at(row).clone());
    _forget_slide_views();
    // Clones go in after the last chosen row, in chosen order; duplicating rows 1 and 3 inserts at
    // 4 and 5 and shows 5.
    const int insert_at = rows.last() + 1;
    for (int i = 0; i < clones.size(); ++i)
        doc.slides.insert(insert_at + i, clones.at(i));
    const int index = insert_at + int(clones.size()) - 1;
    m_slide_index = index;
    _set_modified(true);
    m_slide_list->refresh(index);
    show_slide(index);
}

void SermonEditorWindow::reorder_slides(const QStringList &slide_ids)
{
    // Drags delivered while restoring are ignored.
    if (m_restoring || slide_ids.isEmpty())
        return;
    if (!_edit_allowed()) {
        // When editing is not allowed, the list is refreshed to undo the drag.
        m_slide_list->refresh(m_slide_index);
        return;
    }
    QStringList current;
    for (const Slide &slide : std::as_const(doc.slides))
        current.append(slide.id);
    const QSet<QString> wanted(slide_ids.cbegin(), slide_ids.cend());
    // Only a true permutation is accepted: same count, no duplicate ids, and the same set of ids;
    // anything else reverts the list.
    if (slide_ids.size() != current.size() || wanted.size() != slide_ids.size()
        || wanted != QSet<QString>(current.cbegin(), current.cend())) {
        m_slide_list->refresh(m_slide_index);
        return;
    }
    if (slide_ids == current)
        return;
    _record_snapshot(true);
    _commit_geometry();
    // The current slide is remembered by id so it stays selected after the move.
    const QString current_id = current.at(std::clamp(m_slide_index, 0, int(current.size()) - 1));
    QList<Slide> reordered;
    reordered.reserve(doc.slides.size());
    for (const QString &id : slide_ids)
        reordered.append(doc.slides.at(current.indexOf(id)));
    _forget_slide_views();
    doc.slides = reordered;
    // The slides were copied into new storage; nothing may keep sharing it with the old.
    doc.slides.detach();
    m_slide_index = int(slide_ids.indexOf(current_id));
    m_slide_list->refresh(m_slide_index);
    // Shown without output sync, so reordering does not make the presentation turn the page.
    show_slide(m_slide_index, false);
    _set_modified(true);
}

// --- backgrounds -------------------------------------------------------------------------------

void SermonEditorWindow::pick_background_image()
{
    // The command depth stays raised until the function returns on any path, and is restored then.
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (!_edit_allowed())
        return;
    const std::optional<QString> picture = _import_picture(QStringLiteral("背景图片"));
    Slide *slide = current_slide();
    // A cancelled import or a missing slide leaves the document untouched and takes no snapshot.
    if (!picture || !slide)
        return;
    _record_snapshot();
    // The fit mode is kept across the change of type and value.
    const QString fit = slide->background.fit;
    slide->background.type = QStringLiteral("image");
    slide->background.value = *picture;
    slide->background.fit = fit;
    m_canvas->refresh_background();
    m_background_panel->set_slide(slide);
    _set_modified(true);
    _schedule_current_thumbnail();
    _sync_live_preview();
}

void SermonEditorWindow::clear_background_image()
{
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (!_edit_allowed())
        return;
    Slide *slide = current_slide();
    if (!slide)
        return;
    // A colour background keeps its colour; an image background falls back to the default colour.
    const QString keep = slide->background.type == u"color" ? slide->background.value : FALLBACK_BACKGROUND;
    _record_snapshot();
    // The whole background is reset first, so no image field is left over from before.
    slide->background = Background();
    slide->background.type = QStringLiteral("color");
    slide->background.value = keep;
    m_canvas->refresh_background();
    m_background_panel->set_slide(slide);
    _set_modified(true);
    _schedule_current_thumbnail();
    _sync_live_preview();
}

void SermonEditorWindow::apply_background_to_all()
{
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    if (!_edit_allowed())
        return;
    const Slide *slide = current_slide();
    if (!slide)
        return;
    _record_snapshot(true);
    const Background background = slide->background;
    // Every slide gets a copy, so each can still be changed on its own later.
    for (Slide &each : doc.slides)
        each.background = background;
    m_canvas->refresh_background();
    _set_modified(true);
    // All thumbnails are redrawn since every slide changed.
    _refresh_all_thumbnails();
    _push_live_update();
    _status(QStringLiteral("已将当前背景应用到全部幻灯片，之后仍可单页修改"), 4000);
}

void SermonEditorWindow::_on_background_changed()
{
    const QScopedValueRollback command(m_command_depth, m_command_depth + 1);
    Slide *slide = current_slide();
    // When editing is not allowed, the panel is pointed at the slide again so it shows the stored
    // values instead of the refused change.
    if (!_edit_allowed()) {
        m_background_panel->set_slide(slide);
        return;
    }
    m_canvas->refresh_background();
    _set_modified(true);
    _schedule_current_thumbnail();
    _push_live_update();
}

} // namespace veridane
