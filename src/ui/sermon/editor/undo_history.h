// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor's undo and redo stacks of snapshots. A snapshot holds either the one slide a change
// is confined to or, for changes to the slide list itself, the whole document, each as an
// unshared copy (record_copies.h). Recording drops the oldest snapshot past the limit and empties
// the redo stack; the window decides what to record and how to restore it.

#include "core/sermon/sermon_records.h"

#include <QList>

#include <optional>

namespace veridane {

struct EditorSnapshot
{
    enum class Kind { Slide, Document };

    Kind kind = Kind::Slide;
    // The current slide when the snapshot was taken.
    int index = 0;
    Slide slide;             // Kind::Slide
    SermonDocument document; // Kind::Document

    static EditorSnapshot of_slide(int index, const Slide &slide);
    static EditorSnapshot of_document(int index, const SermonDocument &document);
};

class UndoHistory
{
public:
    static constexpr int LIMIT = 40;

    // A new step: appended to the undo stack (the oldest dropped past LIMIT); redo emptied.
    void record(EditorSnapshot snapshot);
    // The counterparts pushed while undoing and redoing; these trim nothing.
    void push_undo(EditorSnapshot snapshot) { m_undo.append(std::move(snapshot)); }
    void push_redo(EditorSnapshot snapshot) { m_redo.append(std::move(snapshot)); }
    std::optional<EditorSnapshot> take_undo();
    std::optional<EditorSnapshot> take_redo();
    void clear();

    int undo_count() const { return int(m_undo.size()); }
    int redo_count() const { return int(m_redo.size()); }
    const QList<EditorSnapshot> &undo_stack() const { return m_undo; }

private:
    QList<EditorSnapshot> m_undo; // oldest first
    QList<EditorSnapshot> m_redo;
};

} // namespace veridane
