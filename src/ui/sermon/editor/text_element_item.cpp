// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sermon/editor/text_element_item.h"

#include "core/sermon/rich_text.h"
#include "ui/sermon/editor/slide_canvas.h"
#include "ui/sermon/text_typesetting.h"

#include <QFocusEvent>
#include <QGraphicsSceneMouseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace veridane {

namespace {

// Characters that have no glyph and would show as boxes on the projector. Tab and line breaks
// stay; a vertical tab or form feed (how some programs copy a manual line break) becomes one.
bool is_stray_control(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n') || u == 0x7F;
}

bool breaks_line(QChar c)
{
    return c == u'\v' || c == u'\f';
}

// Keys whose text would be typed: printable characters, tab and Enter (not Esc or Ctrl letters).
bool types_text(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first.isPrint() || first == u'\t' || first == u'\r' || first == u'\n' || first.isSurrogate();
}

} // namespace

TextElementItem::TextElementItem(SlideCanvas *canvas)
    : m_canvas(canvas)
{
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setTextInteractionFlags(Qt::NoTextInteraction);
    QObject::connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int added) {
        if (added > 0 && is_editing())
            _schedule_cleaning();
    });
    // Pasted or dropped text arrives as plain text: edited text is stored as plain text, so
    // formatting brought in from a web page would show here and nowhere else.
    for (QObject *child : children()) {
        if (qstrcmp(child->metaObject()->className(), "QWidgetTextControl") == 0)
            child->setProperty("acceptRichText", false);
    }
}

void TextElementItem::apply_element(const Element &element)
{
    apply_text_element(this, element);
    m_line_spacing = element.style.line_spacing == 0 ? DEFAULT_LINE_SPACING : element.style.line_spacing;
    m_line_height = element.style.line_height;
}

QString TextElementItem::shown_text(const QString &content)
{
    QString text = plain_from_content(content);
    text.replace(u"\r\n"_s, u"\n"_s);
    for (QChar &c : text) {
        if (c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u'\n';
        else if (c == QChar::Nbsp)
            c = u' ';
    }
    return text;
}

bool TextElementItem::shows_placeholder() const
{
    return is_text_placeholder(toPlainText());
}

void TextElementItem::begin_editing()
{
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setFocus(Qt::MouseFocusReason);
    if (shows_placeholder()) {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::Start);
        setTextCursor(cursor);
    }
}

void TextElementItem::end_editing()
{
    if (!is_editing())
        return;
    if (hasFocus())
        clearFocus(); // focusOutEvent finishes
    if (is_editing())
        _finish_editing(); // the item held focus only passively (its view was not focused)
}

void TextElementItem::consume_placeholder()
{
    document()->setPlainText(QString());
    if (m_line_height)
        apply_text_line_height(this, *m_line_height);
    else
        apply_text_line_spacing(this, m_line_spacing);
    setTextCursor(QTextCursor(document()));
    if (m_canvas)
        m_canvas->commit_geometry();
}

void TextElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QStyleOptionGraphicsItem plain = painting_option(option);
    QGraphicsTextItem::paint(painter, &plain, widget);
}

void TextElementItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_canvas || event->button() != Qt::LeftButton || is_editing()) {
        QGraphicsTextItem::mouseDoubleClickEvent(event);
        return;
    }
    // The window records its undo snapshot before the text can change.
    m_canvas->_on_text_edit_begin();
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setFocus(Qt::MouseFocusReason);
    QGraphicsTextItem::mouseDoubleClickEvent(event);
    if (shows_placeholder()) {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::Start);
        setTextCursor(cursor);
    }
    m_canvas->_place_handles();
}

void TextElementItem::keyPressEvent(QKeyEvent *event)
{
    if (is_editing() && shows_placeholder()) {
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            consume_placeholder();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Paste) || types_text(event))
            consume_placeholder();
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void TextElementItem::inputMethodEvent(QInputMethodEvent *event)
{
    if (is_editing() && shows_placeholder() && (!event->commitString().isEmpty() || !event->preeditString().isEmpty()))
        consume_placeholder();
    QGraphicsTextItem::inputMethodEvent(event);
}

void TextElementItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsTextItem::focusOutEvent(event);
    // A context menu or an input-method popup takes focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason && is_editing())
        _finish_editing();
}

void TextElementItem::_finish_editing()
{
    if (m_cleaning_scheduled)
        _strip_control_characters(); // before the text is stored
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    setTextCursor(cursor);
    setTextInteractionFlags(Qt::NoTextInteraction);
    if (m_canvas)
        m_canvas->_on_text_edit_end();
}

void TextElementItem::_schedule_cleaning()
{
    if (m_cleaning_scheduled)
        return;
    m_cleaning_scheduled = true;
    // Changing the document from inside its own change notice would confuse its layout.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_cleaning_scheduled = false;
            _strip_control_characters();
        },
        Qt::QueuedConnection);
}

void TextElementItem::_strip_control_characters()
{
    // toPlainText keeps the document's positions (a paragraph break is one "\n").
    const QString text = toPlainText();
    QList<int> positions;
    for (int i = 0; i < text.size(); ++i) {
        if (is_stray_control(text.at(i)))
            positions.append(i);
    }
    if (positions.isEmpty())
        return;
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock(); // one undo step with the paste that brought them
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        cursor.setPosition(*it);
        cursor.setPosition(*it + 1, QTextCursor::KeepAnchor);
        if (breaks_line(text.at(*it)))
            cursor.insertText(QStringLiteral("\n"));
        else
            cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

} // namespace veridane
