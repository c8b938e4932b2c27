// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A passage the way the congregation sees it: the reference title, the verses with coloured
// superscript numbers over a background colour or picture, a footer, and a time-based auto-scroll.
// The preview and the projection each hold one, laid out for the same stage size.

#include "core/bible_database.h"
#include "core/display_settings.h"
#include "core/scripture_selection.h"
#include "ui/display/scripture_render.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QShortcut;
class QTimer;

namespace veridane {

class ScriptureBody;

class ScriptureDisplay : public QWidget
{
    Q_OBJECT
public:
    // A monotonic clock in milliseconds; the auto-scroll advances by the time it reports.
    using Clock = std::function<qint64()>;

    // max(8, 1000 / 60 rounded half to even)
    static constexpr int AUTO_SCROLL_INTERVAL_MS = 17;
    static constexpr int MAX_SCROLL_SPEED = 9;

    explicit ScriptureDisplay(QWidget *parent = nullptr);

    void set_scripture(const QString &book, int chapter, std::optional<int> start, std::optional<int> end,
                       const QList<VerseRow> &verses, const QString &title = QString(),
                       bool show_chapter_nums = false, bool reset_scroll = true);
    void set_from_selection(const ScriptureSelection &selection, const QList<VerseRow> &verses,
                            bool reset_scroll = true);
    void clear_scripture();

    void set_verse_segmentation(bool enabled);
    void set_scripture_titles(bool enabled);
    void apply_settings(const DisplaySettings &settings);
    void set_title(const QString &title);
    // The names of both texts ("和合本 · World English Bible"), shown in the footer after the footer
    // text while the passage carries a second text; empty for none.
    void set_translation_credit(const QString &credit);
    QString translation_credit() const { return m_translation_credit; }
    // What the footer shows: the footer text and, with a second text on show, the credit.
    QString footer_line() const;

    // Not-a-number sizes clear the stage; others are held at 1 or more.
    void set_stage_size(double width, double height);
    void clear_stage_size();
    std::optional<QSize> stage_size() const { return m_reference_size; }
    double layout_scale() const;
    int scaled(int design_size) const;

    double scroll_position() const;
    double max_scroll() const;
    double scroll_fraction() const;
    void set_scroll_position(double value);
    void set_scroll_fraction(double fraction);
    void scroll_by(double delta);
    void force_scroll_to(double value);

    // Anything that is not a number counts as 0 (stop); held within 0 … 9.
    void set_scroll_speed(const QVariant &speed);
    int scroll_speed() const { return m_scroll_speed; }
    // One timer tick: advances by the milliseconds the clock moved since the previous tick.
    void _tick();
    void set_clock(Clock clock);
    QTimer *auto_scroll_timer() const { return m_timer; }

    void _scroll_to_top();
    void _scroll_to_bottom();
    void set_follow_only(bool on);
    bool follow_only() const;

    ScriptureBody *text_display() const { return m_body; }
    QLabel *title_bar() const { return m_title_bar; }
    QLabel *footer() const { return m_footer; }
    // The start-up sequence disables these on the preview and installs application-wide keys.
    QShortcut *home_shortcut() const { return m_home_shortcut; }
    QShortcut *end_shortcut() const { return m_end_shortcut; }

    const ScriptureLook &look() const { return m_look; }
    QColor bg_color() const { return m_look.bg_color; }
    const QList<VerseRow> &verses() const { return m_verses; }
    bool verse_segmentation() const { return m_verse_segmentation; }
    bool show_chapter_nums() const { return m_show_chapter_nums; }
    QString title_text() const { return m_title; }
    // The point size the title was last fitted at.
    int title_point_size() const { return m_title_point_size; }

Q_SIGNALS:
    void scroll_changed(int offset);
    void scroll_finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _render();
    void _apply_text_width();
    double _text_width() const;
    void _refresh_layout_metrics();
    void _fit_title();
    void _style_footer();
    void _update_footer_text();
    void _place_footer();
    void _rerender_keeping_fraction();
    const QImage &_loaded_background();
    void _update_backdrop();
    const QPixmap &_scaled_background();

    ScriptureBody *m_body = nullptr;
    QLabel *m_title_bar = nullptr;
    QLabel *m_footer = nullptr;
    QShortcut *m_home_shortcut = nullptr;
    QShortcut *m_end_shortcut = nullptr;
    QTimer *m_timer = nullptr;

    ScriptureLook m_look;
    QList<VerseRow> m_verses;
    bool m_verse_segmentation = false;
    bool m_show_chapter_nums = false;
    QString m_title;
    QString m_translation_credit;
    int m_title_point_size = 0;
    std::optional<QSize> m_reference_size;

    int m_scroll_speed = 0;
    QElapsedTimer m_monotonic;
    Clock m_clock;
    std::optional<qint64> m_last_tick; // absent while the clock is invalid

    // The loaded picture is kept per path, the scaled one per widget size.
    QString m_bg_loaded_path;
    bool m_bg_load_tried = false;
    QImage m_bg_loaded;
    QSize m_bg_scaled_size;
    QPixmap m_bg_scaled;
};

} // namespace veridane
