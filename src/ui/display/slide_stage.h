// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sermon layer of the projection window. For now it is a blank black surface that already
// carries the signal and the operations the projection window uses; slides are drawn later.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace veridane {

struct SermonDocument;
struct Slide;

class SlideStage : public QWidget
{
    Q_OBJECT
public:
    explicit SlideStage(QWidget *parent = nullptr);

    void set_wheel_pages(bool on) { m_wheel_pages = on; }
    bool wheel_pages() const { return m_wheel_pages; }
    void set_assets_root(const std::optional<QString> &root) { m_assets_root = root; }
    const std::optional<QString> &assets_root() const { return m_assets_root; }

    void show_slide(const SermonDocument &document, const Slide &slide, bool prepare = true);
    // The id of the slide shown, absent while the stage is empty.
    std::optional<QString> current_slide_id() const { return m_slide_id; }
    void _fit_view();
    void abort_playback();
    void clear_stage();
    int fit_count() const { return m_fit_count; }

Q_SIGNALS:
    // -1 for the previous page, +1 for the next.
    void page_step_requested(int step);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_wheel_pages = true;
    std::optional<QString> m_assets_root;
    std::optional<QString> m_slide_id;
    int m_fit_count = 0;
};

} // namespace veridane
