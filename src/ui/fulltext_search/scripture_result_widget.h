// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One verse found by the full-text search, as a card: its reference (click to locate), "复制",
// "投影" and the verse text with the searched characters marked.

#include "core/scripture_search.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace veridane {

// "{book} {chapter}:{label}", the label being the verse label (the verse number when empty).
QString result_reference(const SearchResult &result);
// What "复制" puts on the clipboard: the reference, a space and the text.
QString result_copy_text(const SearchResult &result);
// The verse text as HTML with every occurrence of a keyword wrapped in a highlight span; a longer
// keyword wins at the same place and the inserted markup is never searched again. Words of an
// English text are marked without regard to case.
QString highlight_verse_html(const QString &text, const QStringList &keywords, const QString &theme,
                             Qt::CaseSensitivity cs = Qt::CaseSensitive);

class ScriptureResultWidget : public QFrame
{
    Q_OBJECT
public:
    ScriptureResultWidget(const SearchResult &result, const QStringList &keywords, const QString &theme,
                          QWidget *parent = nullptr, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    const SearchResult &result() const { return m_result; }
    QPushButton *title_button() const { return m_title; }
    QPushButton *copy_button() const { return m_copy; }
    QPushButton *project_button() const { return m_project; }
    QLabel *text_label() const { return m_text; }

Q_SIGNALS:
    void activated(const veridane::SearchResult &result);
    void copy_requested(const veridane::SearchResult &result);
    void project_requested(const veridane::SearchResult &result);

private:
    SearchResult m_result;
    QPushButton *m_title = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_project = nullptr;
    QLabel *m_text = nullptr;
};

} // namespace veridane
