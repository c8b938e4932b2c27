// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The laid-out passage rendered once into horizontal strips at the device resolution it is shown
// at (the projection's pixels, or the preview's scaled pixels), over the display's background
// colour. A scroll step is then a copy of the visible part instead of drawing every glyph again.
// At whole device-pixel offsets the copy is exactly what drawing the text there gives. When the
// passage changes (a verse step), strips whose lines are the same in the new layout are kept.

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPalette>

#include <memory>

class QPainter;
class QTextDocument;

namespace veridane {

class ScriptureStrips
{
public:
    // Device pixel rows per strip: small enough that a new strip costs a fraction of a frame.
    static constexpr int STRIP_HEIGHT = 256;

    struct Scene
    {
        std::shared_ptr<const QTextDocument> document;
        quint64 content_serial = 0; // changes whenever the document's text or layout changes
        double scroll = 0.0;        // document pixels above the view
        int left_pad = 0;           // logical pixels left of the text
        double width = 0.0;         // the area to fill, in logical pixels from the body's origin
        double height = 0.0;
        QColor backdrop;            // opaque
        QPalette palette;
    };

    // Draws the scene through the painter's current transform. False when that transform is
    // not an upright uniform scale (nothing drawn then; the caller draws the text itself).
    bool paint(QPainter &painter, const Scene &scene);
    void clear();
    // The document changed: the next paint decides which strips still hold.
    void content_changed() { m_painted = false; }
    // Whether the last picture painted would come out unchanged at this offset: the text only
    // moves in whole device pixels, so a smaller step needs no repaint.
    bool same_picture_at(double scroll) const;

    int cached_strips() const { return int(m_strips.size()); }
    // Strips kept over the last change of document.
    int kept_strips() const { return m_kept; }
    // Strips rendered since the last clear or change of document (a scroll step that renders none
    // only copies pixels).
    int rendered_strips() const { return m_rendered; }

private:
    // What the pixels of every strip depend on besides the document.
    struct Key
    {
        double scale = 0.0;
        double fraction_x = 0.0;
        int left_pad = 0;
        int device_width = 0;
        QRgb backdrop = 0;
        int hints = 0;
        int dpi = 0;
        friend bool operator==(const Key &, const Key &) = default;
    };

    const QImage &_strip(int index, const Scene &scene);
    void _follow_document(const Scene &scene);

    Key m_key;
    // The document the strips were drawn from, kept until the next paint so that a new one can be
    // compared with it line by line.
    std::shared_ptr<const QTextDocument> m_document;
    quint64 m_serial = 0;
    QMap<int, QImage> m_strips;
    // Where the last paint put the text: the device transform's scale and top, and the shift.
    bool m_painted = false;
    double m_painted_scale = 0.0;
    double m_painted_top = 0.0;
    qint64 m_painted_shift = 0;
    int m_rendered = 0;
    int m_kept = 0;
};

// How far down from the top two laid-out documents draw the same lines (same text and formats,
// same places, same justification): the top of the first line that differs, infinity when none
// does. Passages that differ only at the end (a verse step) share everything above the change.
double unchanged_height(const QTextDocument &before, const QTextDocument &after);

} // namespace veridane
