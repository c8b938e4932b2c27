// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The column of slide thumbnails on the left of the editor. It shows the document's slides in
// order and only reports: the chosen slide, add / duplicate / delete, and a new order after a
// drag and drop. The window changes the document and calls refresh. The column refers to the
// window's document record, never a copy.

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace veridane {

class SlideListView;
struct SermonDocument;

class SlideListWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize THUMB_SIZE{176, 99};
    static constexpr int PANEL_WIDTH = 220;
    static constexpr int CELL_HEIGHT = 136;
    static constexpr QSize CELL_SIZE{192, CELL_HEIGHT};

    explicit SlideListWidget(QWidget *parent = nullptr);

    // Shows the document (or nothing) with that row current.
    void set_document(SermonDocument *document, int current_row = 0);
    SermonDocument *document() const { return m_document; }
    // Rebuilds the rows from the document, keeping every slide's thumbnail; never emits.
    void refresh(std::optional<int> current_row = std::nullopt);
    // Gives one row its thumbnail, letterboxed into 176 × 99 on black.
    void update_thumbnail(int row, const QPixmap &picture);

    QStringList slide_ids() const;
    // Rows whose cell is at least partly visible, ascending.
    QList<int> visible_indexes() const;
    int current_index() const;
    // Selected rows, ascending, each once.
    QList<int> selected_indexes() const;
    void select_all_slides();
    // Makes the row current without announcing it (the window follows the presentation).
    void set_current_row_silently(int row);

    SlideListView *list_view() const { return m_list; }
    QPushButton *add_button() const { return m_add; }
    QPushButton *duplicate_button() const { return m_duplicate; }
    QPushButton *delete_button() const { return m_delete; }
    QLabel *meta_label() const { return m_meta; }

Q_SIGNALS:
    // The operator made another row current.
    void slide_selected(int row);
    void add_requested();
    void duplicate_requested();
    void delete_requested();
    // The rows were reordered by drag and drop: the slide ids in their new order.
    void slides_reordered(const QStringList &slide_ids);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _current_changed(int row);
    void _check_order();

    SermonDocument *m_document = nullptr;
    bool m_block = false;
    QStringList m_order;

    SlideListView *m_list = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_duplicate = nullptr;
    QPushButton *m_delete = nullptr;
    QLabel *m_meta = nullptr;
};

} // namespace veridane
