// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "发现新版本": offers a newer release; accepting starts the background download.

#include "core/updater/update_info.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace veridane {

class UpdateOfferDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateOfferDialog(const UpdateInfo &info, QWidget *parent = nullptr);

    QLabel *heading() const { return m_heading; }
    QLabel *text() const { return m_text; }
    QPushButton *later_button() const { return m_later; }
    QPushButton *download_button() const { return m_download; }

private:
    QLabel *m_heading = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_later = nullptr;
    QPushButton *m_download = nullptr;
};

} // namespace veridane
