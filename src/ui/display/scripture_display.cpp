// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/scripture_display.h"

#include "app/feature_switches.h"
#include "core/setting_values.h"
#include "ui/display/scripture_bilingual.h"
#include "ui/display/scripture_body.h"
#include "ui/display/scripture_document.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QDateTime>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veridane {

namespace {

// Fallback for each colour setting below, handed to to_setting_color by read_color for a value it
// cannot read as a colour.
const QColor FONT_COLOR_FALLBACK(0xFF, 0xFF, 0xFF);
const QColor BG_COLOR_FALLBACK(0x00, 0x00, 0x00);
const QColor TITLE_COLOR_FALLBACK(0x87, 0xCE, 0xEB);
const QColor HEADING_COLOR_FALLBACK(0x87, 0xCE, 0xEB);
const QColor VERSE_NUM_COLOR_FALLBACK(0xFF, 0xD7, 0x00);
const QColor FOOTER_COLOR_FALLBACK(0xAA, 0xAA, 0xAA);
const QColor SECOND_COLOR_FALLBACK(0xCC, 0xCC, 0xCC);

int to_pixel_dimension(double value)
{
    const double rounded = double(round_half_even(value));
    return int(std::clamp(rounded, 1.0, double(std::numeric_limits<int>::max() / 2)));
}

// Each reader leaves the field alone when the key is missing.
void read_text(const DisplaySettings &settings, const char *key, QString &field)
{
    // A key that is present but holds an invalid QVariant counts as missing, so the current text
    // stays.
    const auto it = settings.constFind(QLatin1String(key));
    if (it != settings.cend() && it->isValid())
        field = it->toString();
}

// A hand-edited config.ini can hold any number; held to the ranges the settings dialog offers so
// that a stray value cannot freeze the title fitting or push text off the projector.
void read_whole(const DisplaySettings &settings, const char *key, int &field, int minimum, int maximum)
{
    // A number outside the range is clamped rather than rejected: a font_size of 500 becomes 300.
    const auto it = settings.constFind(QLatin1String(key));
    if (it == settings.cend())
        return;
    // A size that is not a number keeps the current one rather than collapsing the layout.
    if (const auto number = to_whole_number(*it))
        field = std::clamp(*number, minimum, maximum);
}

// Unlike the other readers, a present key always overwrites the field. What to_setting_color makes
// of an unreadable value decides the result, with the fallback passed in.
void read_color(const DisplaySettings &settings, const char *key, QColor &field, const QColor &fallback)
{
    const auto it = settings.constFind(QLatin1String(key));
    if (it != settings.cend())
        field = to_setting_color(*it, fallback);
}

// Same rule as read_text: only a present, valid value replaces the current flag.
void read_bool(const DisplaySettings &settings, const char *key, bool &field)
{
    const auto it = settings.constFind(QLatin1String(key));
    if (it != settings.cend() && it->isValid())
        field = to_setting_bool(*it);
}

} // namespace

ScriptureDisplay::ScriptureDisplay(QWidget *parent)
    : QWidget(parent)
{
    // Strong focus lets the Home and End shortcuts reach the display, since the body itself takes
    // no focus.
    setFocusPolicy(Qt::StrongFocus);
    // The whole rectangle is painted with the background colour or picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The timer must run before the default clock is first read; set_clock can later swap in
    // another clock, for example for tests.
    m_monotonic.start();
    m_clock = [this] { return m_monotonic.elapsed(); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The title bar, body and footer share one layout column. The body takes all spare height
    // (stretch 1), and the title bar's height is set by _fit_title.
    m_title_bar = new QLabel(this);
    m_title_bar->setObjectName(QStringLiteral("scriptureTitleBar"));
    m_title_bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long title is clipped by the bar; it must never widen the display.
    m_title_bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_title_bar->setTextFormat(Qt::PlainText);
    layout->addWidget(m_title_bar);

    m_body = new ScriptureBody(this);
    layout->addWidget(m_body, 1);

    // The footer is not added to the layout. It floats over the bottom strip the body keeps free
    // as its bottom pad, and _place_footer positions it there.
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("scriptureFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    m_footer->setTextFormat(Qt::PlainText);
    // Wheel events pass through the footer to the body beneath, and raise() keeps the footer drawn
    // above the body.
    m_footer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_footer->raise();

    m_timer = new QTimer(this);
    // Drift is already corrected in _tick from elapsed time; the precise timer only keeps the
    // steps even.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(AUTO_SCROLL_INTERVAL_MS);
    connect(m_timer, &QTimer::timeout, this, &ScriptureDisplay::_tick);

    m_home_shortcut = new QShortcut(QKeySequence(Qt::Key_Home), this);
    // Active while focus is anywhere in the display or its children; set_follow_only switches both
    // shortcuts off.
    m_home_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_home_shortcut, &QShortcut::activated, this, &ScriptureDisplay::_scroll_to_top);
    m_end_shortcut = new QShortcut(QKeySequence(Qt::Key_End), this);
    m_end_shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_end_shortcut, &QShortcut::activated, this, &ScriptureDisplay::_scroll_to_bottom);

    // Outward scroll offsets are whole pixels, although the body scrolls in fractions.
    connect(m_body, &ScriptureBody::scroll_changed, this,
            [this](double offset) { Q_EMIT scroll_changed(int(round_half_even(offset))); });

    // Backdrop first, so the body knows its colour before the metrics pass sizes and renders it.
    _update_backdrop();
    _refresh_layout_metrics();
    _fit_title();
}

// --- content -----------------------------------------------------------------------------------

void ScriptureDisplay::set_scripture(const QString &book, int chapter, std::optional<int> start,
                                     std::optional<int> end, const QList<VerseRow> &verses, const QString &title,
                                     bool show_chapter_nums, bool reset_scroll)
{
    // The rows must be stored before _render and _update_footer_text, which both read them; the
    // footer credit depends on whether any row has a second text.
    m_verses = verses;
    m_show_chapter_nums = show_chapter_nums;
    // An empty title falls back to one built from the book, chapter and verse range.
    set_title(title.isEmpty() ? built_title(book, chapter, start, end) : title);
    // Rendering clamps the offset silently, which is all a kept position needs.
    _render();
    // Called after _render because the credit shows only when the new rows carry second texts.
    _update_footer_text();
    // Notifies listeners even when the offset was already 0; set_scroll_y returns early without a
    // signal in that case.
    if (reset_scroll)
        m_body->set_scroll_y(0.0, true);
    update();
}

// A multi-chapter selection turns on chapter numbers, and logical_title supplies the title from
// the selection and its rows.
void ScriptureDisplay::set_from_selection(const ScriptureSelection &selection, const QList<VerseRow> &verses,
                                          bool reset_scroll)
{
    set_scripture(selection.book(), selection.primary_chapter(), selection.primary_start(), selection.primary_end(),
                  verses, logical_title(selection, verses), selection.is_multi_chapter(), reset_scroll);
}

void ScriptureDisplay::clear_scripture()
{
    m_verses.clear();
    m_show_chapter_nums = false;
    set_title(QString());
    // An empty HTML page, rather than _render, so no document is built for a passage with no rows.
    m_body->set_html(QString());
    _update_footer_text();
    m_body->set_scroll_y(0.0, true);
    update();
}

void ScriptureDisplay::set_verse_segmentation(bool enabled)
{
    if (enabled == m_verse_segmentation)
        return;
    // The relative position is kept across the re-layout. At 0.5 before, the view lands halfway
    // down the newly laid-out text. With no rows, only the flag changes.
    const double fraction = m_body->scroll_fraction();
    m_verse_segmentation = enabled;
    if (!m_verses.isEmpty()) {
        _render();
        m_body->set_scroll_fraction(fraction);
    }
}

void ScriptureDisplay::set_scripture_titles(bool enabled)
{
    // The feature switch wins: with ENABLE_SCRIPTURE_TITLES off, the titles stay hidden whatever
    // is asked.
    enabled = enabled && ENABLE_SCRIPTURE_TITLES;
    if (enabled == m_look.show_scripture_titles)
        return;
    const double fraction = m_body->scroll_fraction();
    m_look.show_scripture_titles = enabled;
    if (!m_verses.isEmpty()) {
        _render();
        m_body->set_scroll_fraction(fraction);
    }
}

void ScriptureDisplay::set_title(const QString &title)
{
    m_title = title;
    _fit_title();
}

void ScriptureDisplay::set_translation_credit(const QString &credit)
{
    if (credit == m_translation_credit)
        return;
    m_translation_credit = credit;
    _update_footer_text();
}

QString ScriptureDisplay::footer_line() const
{
    // No credit, or a passage without second texts, shows the footer text alone.
    if (m_translation_credit.isEmpty() || !has_second_texts(m_verses))
        return m_look.footer_text;
    if (m_look.footer_text.trimmed().isEmpty())
        return m_translation_credit;
    return m_look.footer_text + u"　·　" + m_translation_credit;
}

// --- settings and metrics ----------------------------------------------------------------------

void ScriptureDisplay::apply_settings(const DisplaySettings &settings)
{
    // Each setting that is absent keeps its current value, so a partial settings map changes only
    // what it names.
    ScriptureLook &look = m_look;
    read_text(settings, "font_family", look.font_family);
    read_whole(settings, "font_size", look.font_size, 12, 300);
    read_color(settings, "font_color", look.font_color, FONT_COLOR_FALLBACK);
    read_color(settings, "bg_color", look.bg_color, BG_COLOR_FALLBACK);
    {
        // Changing the picture path drops the decoded and scaled copies, so the next paint loads
        // the new file.
        QString path = look.bg_image;
        read_text(settings, "bg_image", path);
        if (path != look.bg_image) {
            look.bg_image = path;
            m_bg_load_tried = false;
            m_bg_loaded = QImage();
            m_bg_scaled = QPixmap();
            m_bg_scaled_size = QSize();
        }
    }
    read_whole(settings, "line_spacing", look.line_spacing, 100, 300);
    {
        // One margin key sets both sides. A value that is not a number leaves the current left
        // margin and copies it to the right.
        int margin = look.margin_left;
        const auto it = settings.constFind(QStringLiteral("margin"));
        if (it != settings.cend()) {
            if (const auto number = to_whole_number(*it))
                margin = std::clamp(*number, 0, 300);
            look.margin_left = margin;
            look.margin_right = margin;
        }
    }
    read_text(settings, "title_font_family", look.title_font_family);
    read_color(settings, "title_color", look.title_color, TITLE_COLOR_FALLBACK);
    read_whole(settings, "title_size", look.title_size, 12, 300);
    read_bool(settings, "show_scripture_titles", look.show_scripture_titles);
    // Applied after reading, so a stored true cannot bypass the feature switch.
    if (!ENABLE_SCRIPTURE_TITLES)
        look.show_scripture_titles = false;
    read_bool(settings, "verse_segmentation", m_verse_segmentation);
    read_text(settings, "scripture_title_font_family", look.scripture_title_font_family);
    {
        // Unlike read_whole, an unreadable value here resets the size to 30 instead of keeping the
        // current one.
        const auto it = settings.constFind(QStringLiteral("scripture_title_size"));
        if (it != settings.cend())
            look.scripture_title_size = std::clamp(to_whole_number_lenient(*it).value_or(30), 10, 200);
    }
    read_color(settings, "scripture_title_color", look.scripture_title_color, HEADING_COLOR_FALLBACK);
    read_text(settings, "verse_num_font_family", look.verse_num_font_family);
    read_whole(settings, "verse_num_size", look.verse_num_size, 10, 200);
    read_color(settings, "verse_num_color", look.verse_num_color, VERSE_NUM_COLOR_FALLBACK);
    read_text(settings, "footer_font_family", look.footer_font_family);
    read_whole(settings, "footer_size", look.footer_size, 10, 100);
    read_color(settings, "footer_color", look.footer_color, FOOTER_COLOR_FALLBACK);
    read_text(settings, "footer_text", look.footer_text);
    read_whole(settings, "footer_height", look.footer_height, 20, 300);
    {
        // Only "beside", ignoring case and surrounding spaces, selects two columns; any other text
        // selects the stacked layout.
        const auto it = settings.constFind(QStringLiteral("second_translation_layout"));
        if (it != settings.cend() && it->isValid())
            look.second_beside = it->toString().trimmed().toLower() == u"beside";
    }
    read_whole(settings, "second_translation_size", look.second_size, 50, 150);
    read_color(settings, "second_translation_color", look.second_color, SECOND_COLOR_FALLBACK);

    // The backdrop is updated before the metrics pass, which re-renders with the new look, so the
    // body already knows whether it stands on a colour or a picture.
    _update_backdrop();
    _refresh_layout_metrics();
}

void ScriptureDisplay::set_stage_size(double width, double height)
{
    // A non-finite stage size (NaN or infinity) is treated as no stage at all.
    if (!std::isfinite(width) || !std::isfinite(height)) {
        clear_stage_size();
        return;
    }
    m_reference_size = QSize(to_pixel_dimension(width), to_pixel_dimension(height));
    _refresh_layout_metrics();
}

void ScriptureDisplay::clear_stage_size()
{
    m_reference_size.reset();
    _refresh_layout_metrics();
}

double ScriptureDisplay::layout_scale() const
{
    // The scale follows the stage size, when there is one, and this display's current height.
    return veridane::layout_scale(m_reference_size, height());
}

int ScriptureDisplay::scaled(int design_size) const
{
    return scale_design_size(design_size, layout_scale());
}

void ScriptureDisplay::_refresh_layout_metrics()
{
    // Taken before the pads change, so that a new text width cannot clamp the position first.
    const double fraction = m_body->scroll_fraction();
    // The new document comes first: the pads and width below then fit it as built, instead of
    // laying the old one out again at the new width.
    if (!m_verses.isEmpty())
        _render();
    // The fixed width is set before the pads. set_pads refits the text, so it then refits to the
    // stage width rather than the widget's.
    _apply_text_width();
    m_body->set_pads(scaled(m_look.margin_left), scaled(m_look.margin_right), scaled(m_look.footer_height));
    // An empty title keeps its bar as it is.
    if (!m_title.isEmpty())
        _fit_title();
    // The fraction taken above is applied to the re-rendered text, so a size change keeps the same
    // relative spot.
    if (!m_verses.isEmpty())
        m_body->set_scroll_fraction(fraction);
    // Also refreshes the footer text and geometry, since the footer's strip height scales with the
    // layout.
    _style_footer();
    update();
}

// With a stage the preview and the projection lay the passage out alike, so the document is
// built once and drawn by both; without one the width is this display's own.
void ScriptureDisplay::_render()
{
    // The request carries the rows, the look, the scale and the width the text is laid out at.
    const ScriptureDocumentRequest request{m_verses,           m_look, layout_scale(), m_verse_segmentation,
                                           m_show_chapter_nums, _text_width()};
    // With a stage, the document comes from the shared builder and is marked shared, so the body
    // copies it before any change of width. Without one, the body owns a fresh document and fits
    // it to its own width.
    if (m_reference_size)
        m_body->show_document(shared_scripture_document(request), true, request.text_width);
    else
        m_body->show_document(std::shared_ptr<QTextDocument>(build_scripture_document(request)), false, std::nullopt);
}

double ScriptureDisplay::_text_width() const
{
    // Margins are scaled per side before subtracting. A stage 1920 wide with both margins scaled
    // to 60 gives 1800; the width is never below 1.
    const int margins = scaled(m_look.margin_left) + scaled(m_look.margin_right);
    if (m_reference_size)
        return std::max(1, m_reference_size->width() - margins);
    return std::max(1.0, double(m_body->width() - margins));
}

// With a stage the text is as wide as the stage between the margins, so that the preview and the
// projection break lines alike; without one it follows the body's own width.
void ScriptureDisplay::_apply_text_width()
{
    // Without a stage, the fixed width is cleared so that resizes and pads refit the text to the
    // body.
    if (m_reference_size)
        m_body->set_fixed_text_width(_text_width());
    else
        m_body->set_fixed_text_width(std::nullopt);
}

void ScriptureDisplay::_fit_title()
{
    // Fitting starts at the scaled title size, at least the scaled 12, and shrinks one point at a
    // time.
    const int minimum = scaled(m_look.title_min_size);
    int size = std::max(scaled(12), scaled(m_look.title_size));
    const int pad = scaled(24);
    // The bar spans the display; with a stage that is the stage width even before the first layout.
    const int bar_width = m_reference_size ? m_reference_size->width() : width();
    // At least 100 pixels are always available, so a tiny display still tries a readable size.
    const int available = std::max(100, bar_width - 2 * pad);

    QFont font(m_look.title_font_family);
    font.setBold(true);
    font.setPointSize(size);
    // Stops at the minimum even if the title is still too wide; the bar then clips it, since it
    // ignores its width hint.
    while (size > minimum && QFontMetrics(font).horizontalAdvance(m_title) > available) {
        --size;
        font.setPointSize(size);
    }
    m_title_point_size = size;
    // The bar is at least the scaled 42 pixels tall and grows with the fitted font's line height
    // plus a small pad.
    m_title_bar->setFixedHeight(std::max(scaled(42), QFontMetrics(font).height() + scaled(6)));
    m_title_bar->setFont(font);
    const QString style = u"color:" + color_to_text(m_look.title_color) + u";font-family:\"" + m_look.title_font_family
                          + u"\";font-size:" + QString::number(size) + u"px;font-weight:bold;background:transparent;"
                          + u"padding:0px " + QString::number(pad) + u"px;";
    // Re-polishing costs more than the comparison; titles change far more often than their style.
    if (m_title_bar->styleSheet() != style)
        m_title_bar->setStyleSheet(style);
    m_title_bar->setText(m_title);
}

void ScriptureDisplay::_style_footer()
{
    // The footer size goes through the same layout scale as the body, so the preview matches the
    // stage.
    const int size = scaled(m_look.footer_size);
    QFont font(m_look.footer_font_family);
    font.setPointSize(size);
    m_footer->setFont(font);
    const QString style = u"color:" + color_to_text(m_look.footer_color) + u";font-family:\"" + m_look.footer_font_family
                          + u"\";font-size:" + QString::number(size) + u"px;background:transparent;";
    if (m_footer->styleSheet() != style)
        m_footer->setStyleSheet(style);
    _update_footer_text();
    _place_footer();
}

void ScriptureDisplay::_update_footer_text()
{
    // Setting the same text would only relayout the label, so identical text is skipped.
    const QString line = footer_line();
    if (m_footer->text() != line)
        m_footer->setText(line);
}

void ScriptureDisplay::_place_footer()
{
    // The same scaled height as the body's bottom pad, so the footer sits exactly over the strip
    // the body leaves free of text.
    const int strip = scaled(m_look.footer_height);
    const QRect geometry(0, height() - strip, width(), strip);
    if (m_footer->geometry() != geometry)
        m_footer->setGeometry(geometry);
}

// --- scrolling ---------------------------------------------------------------------------------

double ScriptureDisplay::scroll_position() const
{
    return m_body->scroll_y();
}

double ScriptureDisplay::max_scroll() const
{
    return m_body->max_scroll();
}

double ScriptureDisplay::scroll_fraction() const
{
    return m_body->scroll_fraction();
}

void ScriptureDisplay::set_scroll_position(double value)
{
    // Notifies listeners of the new offset.
    m_body->set_scroll_y(value, true);
}

void ScriptureDisplay::set_scroll_fraction(double fraction)
{
    m_body->set_scroll_fraction(fraction);
}

void ScriptureDisplay::scroll_by(double delta)
{
    m_body->scroll_by(delta);
}

void ScriptureDisplay::force_scroll_to(double value)
{
    // Goes straight to the body with notification, like set_scroll_position.
    m_body->set_scroll_y(value, true);
}

void ScriptureDisplay::set_clock(Clock clock)
{
    // A null clock restores the default elapsed-time clock.
    m_clock = clock ? std::move(clock) : Clock([this] { return m_monotonic.elapsed(); });
    // While scrolling, the last tick is re-read from the new clock, so the next elapsed time is
    // not measured across two different clocks.
    if (m_last_tick)
        m_last_tick = m_clock();
}

void ScriptureDisplay::set_scroll_speed(const QVariant &speed)
{
    // An unreadable speed counts as 0 and stops scrolling; larger values are capped at
    // MAX_SCROLL_SPEED.
    m_scroll_speed = std::clamp(to_whole_number(speed).value_or(0), 0, MAX_SCROLL_SPEED);
    if (m_scroll_speed == 0) {
        m_timer->stop();
        m_last_tick.reset();
        return;
    }
    m_timer->setInterval(AUTO_SCROLL_INTERVAL_MS);
    // The next tick measures from now, so the first step after starting is not one huge jump.
    m_last_tick = m_clock();
    if (!m_timer->isActive())
        m_timer->start();
}

void ScriptureDisplay::_tick()
{
    if (m_scroll_speed == 0)
        return;
    // With no previous tick, the first one only records the time and does not move.
    const qint64 now = m_clock();
    if (!m_last_tick) {
        m_last_tick = now;
        return;
    }
    // Advancing by elapsed time keeps the speed steady when ticks come late or bunch up.
    const qint64 elapsed = std::max<qint64>(0, now - *m_last_tick);
    m_last_tick = now;
    const double maximum = m_body->max_scroll();
    // The step is elapsed clock units times speed over 30: speed 3 after 20 units moves 2 pixels,
    // and never past the end.
    m_body->set_scroll_y(std::min(maximum, m_body->scroll_y() + double(elapsed) * m_scroll_speed / 30.0), true);
    // Within half a pixel of the end counts as arrived. scroll_finished is emitted only when there
    // was something to scroll.
    if (maximum - m_body->scroll_y() <= 0.5) {
        set_scroll_speed(0);
        if (maximum > 0.0)
            Q_EMIT scroll_finished();
    }
}

void ScriptureDisplay::_scroll_to_top()
{
    // A jump ends any automatic scrolling first, and listeners hear that it finished.
    if (m_scroll_speed > 0 || m_timer->isActive()) {
        set_scroll_speed(0);
        Q_EMIT scroll_finished();
    }
    m_body->set_scroll_y(0.0, true);
}

void ScriptureDisplay::_scroll_to_bottom()
{
    if (m_scroll_speed > 0 || m_timer->isActive()) {
        set_scroll_speed(0);
        Q_EMIT scroll_finished();
    }
    m_body->set_scroll_y(m_body->max_scroll(), true);
}

void ScriptureDisplay::set_follow_only(bool on)
{
    // In follow-only mode the body swallows the wheel and Home and End are off, so only calls from
    // outside move the text.
    m_body->set_follow_only(on);
    m_home_shortcut->setEnabled(!on);
    m_end_shortcut->setEnabled(!on);
}

bool ScriptureDisplay::follow_only() const
{
    return m_body->follow_only();
}

// --- painting ----------------------------------------------------------------------------------

// The preview and the projection show the same picture: decode it once for both, and no larger
// than a 4K screen needs, so that a camera photo does not cost two full decodes on the GUI thread.
static QImage shared_background_picture(const QString &path)
{
    // One cache entry shared by every display, keyed on the path and the file's modification time,
    // so a replaced file is decoded again. A failed read caches its null image the same way.
    static QString cached_path;
    static QDateTime cached_modified;
    static QImage cached;
    const QDateTime modified = QFileInfo(path).lastModified();
    if (path == cached_path && modified == cached_modified)
        return cached;
    QImageReader reader(path);
    // Applies the file's own orientation tag before sizing.
    reader.setAutoTransform(true);
    constexpr int LONGEST_SIDE = 3840;
    const QSize full = reader.size();
    // Only pictures larger than the limit are shrunk, keeping their aspect: 6000×4000 is decoded
    // at 3840×2560.
    if (full.isValid() && std::max(full.width(), full.height()) > LONGEST_SIDE)
        reader.setScaledSize(full.scaled(LONGEST_SIDE, LONGEST_SIDE, Qt::KeepAspectRatio));
    cached = reader.read();
    cached_path = path;
    cached_modified = modified;
    return cached;
}

const QImage &ScriptureDisplay::_loaded_background()
{
    // A reference to this static empty image stands for "no picture" when no path is set.
    static const QImage none;
    if (m_look.bg_image.isEmpty())
        return none;
    // Loads once per path; a changed path loads again and drops the scaled copy.
    if (!m_bg_load_tried || m_bg_loaded_path != m_look.bg_image) {
        m_bg_load_tried = true;
        m_bg_loaded_path = m_look.bg_image;
        // A folder or a file that is not a picture gives no picture, only the colour.
        m_bg_loaded = QFileInfo(m_look.bg_image).isFile() ? shared_background_picture(m_look.bg_image) : QImage();
        m_bg_scaled = QPixmap();
        m_bg_scaled_size = QSize();
    }
    return m_bg_loaded;
}

// The body needs to know whether it stands on a plain colour (then it paints the colour itself
// and keeps its text in strips) or on a picture (then the text is drawn over it every frame).
void ScriptureDisplay::_update_backdrop()
{
    // A null picture (no path, not a file, or unreadable) makes the body stand on the plain
    // colour; a loaded picture gives the body no backdrop.
    m_body->set_backdrop(_loaded_background().isNull() ? std::optional<QColor>(m_look.bg_color) : std::nullopt);
}

const QPixmap &ScriptureDisplay::_scaled_background()
{
    static const QPixmap none;
    // No picture, or a display with no area, gives the static empty pixmap.
    if (_loaded_background().isNull() || width() <= 0 || height() <= 0)
        return none;
    // Rescaled only when the display's size changes. Expanding covers the whole display: 3840×2560
    // into 1920×1080 becomes 1920×1280.
    if (m_bg_scaled_size != size()) {
        m_bg_scaled = QPixmap::fromImage(
            m_bg_loaded.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        m_bg_scaled_size = size();
    }
    return m_bg_scaled;
}

void ScriptureDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour goes down first because the widget promises to paint every pixel; the picture may
    // not cover everything, for example while it is missing.
    painter.fillRect(rect(), m_look.bg_color);
    const QPixmap &picture = _scaled_background();
    if (!picture.isNull()) {
        // Centred, so the overflow from expanding is cropped evenly: a 1280-high picture in 1080
        // starts at y = -100.
        const int x = int(std::floor((width() - picture.width()) / 2.0));
        const int y = int(std::floor((height() - picture.height()) / 2.0));
        painter.drawPixmap(x, y, picture);
    }
    // The footer is re-placed on each paint as well as on resize, keeping it over the body's
    // bottom strip.
    _place_footer();
}

void ScriptureDisplay::resizeEvent(QResizeEvent *event)
{
    // With a stage the title was fitted to the stage width, so only a display without one refits
    // its title here.
    QWidget::resizeEvent(event);
    // Without a stage the title bar's width is the display's own, so the fit follows it.
    if (!m_reference_size && !m_title.isEmpty())
        _fit_title();
    _place_footer();
}

} // namespace veridane
