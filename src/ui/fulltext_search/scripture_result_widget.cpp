// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fulltext_search/scripture_result_widget.h"

#include "ui/fulltext_search/scripture_search_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace veridane {

QString result_reference(const SearchResult &result)
{
    // An empty verse_label falls back to the verse number. Book "John", chapter 3, verse 16 with
    // no label gives "John 3:16".
    const QString label = result.verse_label.isEmpty() ? QString::number(result.verse) : result.verse_label;
    return result.book + u' ' + QString::number(result.chapter) + u':' + label;
}

QString result_copy_text(const SearchResult &result)
{
    // The reference, one space, then the verse text unchanged.
    return result_reference(result) + u' ' + result.text;
}

QString highlight_verse_html(const QString &text, const QStringList &keywords, const QString &theme,
                             Qt::CaseSensitivity cs)
{
    QStringList words;
    // Keywords are trimmed, and empty ones and repeats are dropped before matching.
    for (const QString &keyword : keywords) {
        const QString trimmed = keyword.trimmed();
        if (!trimmed.isEmpty() && !words.contains(trimmed))
            words.append(trimmed);
    }
    // Longest first, so that the first match found at a position is the longest one.
    std::stable_sort(words.begin(), words.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });

    const HighlightColors colors = highlight_colors(theme);
    // One opening tag, built once from the theme's colours, wraps every match.
    const QString open = u"<span style=\"background-color:"_s + colors.background + u";color:"_s + colors.text
                         + u";border-radius:3px;padding:0 2px;\">"_s;
    const QString close = u"</span>"_s;

    // Matching runs on the plain text and each piece is escaped on its own, so a keyword such as
    // "a" or "p" can never land inside an entity or a tag.
    QString html;
    qsizetype plain_from = 0;
    qsizetype i = 0;
    // Greedy left-to-right scan: at each position the longest keyword that starts there wins, and
    // scanning resumes after it, so matches never overlap. With keywords "lo" and "love", "lovely"
    // highlights "love" and leaves "ly" plain.
    while (i < text.size()) {
        const QString *hit = nullptr;
        for (const QString &word : std::as_const(words)) {
            if (QStringView(text).mid(i).startsWith(word, cs)) {
                hit = &word;
                break;
            }
        }
        if (!hit) {
            ++i;
            continue;
        }
        // The text's own letters, whatever their case.
        html += text.mid(plain_from, i - plain_from).toHtmlEscaped() + open + text.mid(i, hit->size()).toHtmlEscaped()
                + close;
        i += hit->size();
        plain_from = i;
    }
    // The unmatched tail is escaped too. With no keywords the whole text comes out escaped, with
    // no spans.
    html += text.mid(plain_from).toHtmlEscaped();
    return html;
}

// The result is kept in m_result, so each of the three signals carries this card's own result.
ScriptureResultWidget::ScriptureResultWidget(const SearchResult &result, const QStringList &keywords,
                                             const QString &theme, QWidget *parent, Qt::CaseSensitivity cs)
    : QFrame(parent), m_result(result)
{
    setObjectName(u"scriptureSearchResult"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    m_title = new QPushButton(result_reference(result), this);
    m_title->setObjectName(u"scriptureResultTitle"_s);
    m_title->setFlat(true);
    m_title->setFixedHeight(28);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_title, 1);

    m_copy = new QPushButton(u"复制"_s, this);
    m_project = new QPushButton(u"投影"_s, this);
    for (QPushButton *button : {m_copy, m_project}) {
        button->setObjectName(u"scriptureResultAction"_s);
        button->setFixedSize(48, 28);
        button->setCursor(Qt::PointingHandCursor);
        top->addWidget(button);
    }
    layout->addLayout(top);

    m_text = new QLabel(this);
    m_text->setObjectName(u"scriptureResultText"_s);
    // Rich text is needed for the highlight spans. highlight_verse_html escapes the verse text
    // itself.
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_text->setText(highlight_verse_html(result.text, keywords, theme, cs));
    layout->addWidget(m_text);

    connect(m_title, &QPushButton::clicked, this, [this] { Q_EMIT activated(m_result); });
    connect(m_copy, &QPushButton::clicked, this, [this] { Q_EMIT copy_requested(m_result); });
    connect(m_project, &QPushButton::clicked, this, [this] { Q_EMIT project_requested(m_result); });
}

} // namespace veridane
