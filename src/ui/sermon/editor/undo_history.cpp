// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/undo_history.h"

#include "ui/sermon/editor/record_copies.h"

namespace veridane {

// Only the slide is stored, through unshared_copy; the document field keeps its default value in a
// Kind::Slide snapshot.
EditorSnapshot EditorSnapshot::of_slide(int index, const Slide &slide)
{
    EditorSnapshot snapshot;
    snapshot.kind = Kind::Slide;
    snapshot.index = index;
    snapshot.slide = unshared_copy(slide);
    return snapshot;
}

EditorSnapshot EditorSnapshot::of_document(int index, const SermonDocument &document)
{
    EditorSnapshot snapshot;
    snapshot.kind = Kind::Document;
    snapshot.index = index;
    snapshot.document = unshared_copy(document);
    return snapshot;
}

void UndoHistory::record(EditorSnapshot snapshot)
{
    m_undo.append(std::move(snapshot));
    // With LIMIT 40, the 41st record drops the oldest snapshot. Only this path trims: push_undo
    // can grow the stack past LIMIT.
    while (m_undo.size() > LIMIT)
        m_undo.removeFirst();
    // A new step makes every redo snapshot stale, so redo empties even when nothing was trimmed.
    m_redo.clear();
}

std::optional<EditorSnapshot> UndoHistory::take_undo()
{
    if (m_undo.isEmpty())
        return std::nullopt;
    // The newest snapshot comes back; an empty stack yields nullopt, which the caller checks
    // before restoring.
    return m_undo.takeLast();
}

std::optional<EditorSnapshot> UndoHistory::take_redo()
{
    if (m_redo.isEmpty())
        return std::nullopt;
    return m_redo.takeLast();
}

void UndoHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

} // namespace veridane
