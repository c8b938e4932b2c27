// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text body of the scripture display: a rich-text document painted shifted by a fractional
// scroll offset, so that scrolling moves in sub-pixel steps without a scroll area. Over a plain
// background colour the text is drawn once into cached strips and a scroll step only copies them.

#include "ui/display/scripture_strips.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class QTextDocument;

namespace veridane {

class ScriptureBody : public QWidget
{
    Q_OBJECT
public:
    explicit ScriptureBody(QWidget *parent = nullptr);

    void set_html(const QString &html);
    // Shows a document built elsewhere for the given fixed width (absent: the widget's own width,
    // as set_fixed_text_width). A shared one (the preview and the projection draw the same) is
    // never changed here: another width lays out a copy.
    void show_document(std::shared_ptr<QTextDocument> document, bool shared, std::optional<double> fixed_width);
    void set_pads(int left, int right, int bottom);
    void set_text_width(double width);
    // A width the document keeps whatever the widget's own width (the stage's text width); absent
    // lets resizes and pads refit the text to the widget.
    void set_fixed_text_width(std::optional<double> width);

    double content_height() const;
    double view_height() const;
    double max_scroll() const;
    double scroll_y() const { return m_scroll_y; }
    double scroll_fraction() const;

    void set_scroll_y(double value, bool notify = true);
    void set_scroll_fraction(double fraction);
    void scroll_by(double delta);

    void set_follow_only(bool on) { m_follow_only = on; }
    bool follow_only() const { return m_follow_only; }
    QTextDocument *document() const { return m_document.get(); }
    bool document_shared() const { return m_document_shared; }

    // The plain colour behind the text, or absent when a picture lies under it (the text is then
    // drawn directly every frame over whatever the display painted).
    void set_backdrop(std::optional<QColor> colour);
    std::optional<QColor> backdrop() const { return m_backdrop; }
    // The strip cache can be switched off: the text is then drawn directly, as it is over a
    // picture. Pictures are identical either way at whole device-pixel offsets.
    void set_strip_cache_enabled(bool on);
    // Through a scaled view (the preview) the body's edges fall between device pixels; there the
    // display keeps painting the background under the body instead of the body filling it.
    void set_fills_backdrop(bool on);
    bool strip_cache_enabled() const { return m_strips_enabled; }
    const ScriptureStrips &strips() const { return m_strips; }

    int left_pad() const { return m_left_pad; }
    int right_pad() const { return m_right_pad; }
    int bottom_pad() const { return m_bottom_pad; }
    double wheel_step() const { return m_wheel_step; }
    double text_width() const;
    // The width the text is laid out at: the fixed width, else the widget's between the pads.
    double fitted_text_width() const;

Q_SIGNALS:
    void scroll_changed(double offset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _refit_text_width();
    void _clamp_silently();
    void _content_changed();
    void _update_opacity();
    void _own_document();

    std::shared_ptr<QTextDocument> m_document;
    bool m_document_shared = false;
    double m_scroll_y = 0.0;
    int m_left_pad = 0;
    int m_right_pad = 0;
    int m_bottom_pad = 0;
    double m_wheel_step = 48.0;
    bool m_follow_only = false;
    std::optional<double> m_fixed_text_width;
    std::optional<QColor> m_backdrop;
    bool m_strips_enabled = true;
    bool m_fills_backdrop = true;
    quint64 m_content_serial = 0;
    ScriptureStrips m_strips;
};

} // namespace veridane
