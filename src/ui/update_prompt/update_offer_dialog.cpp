// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/update_prompt/update_offer_dialog.h"

#include "app/version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veridane {

// Two labels over a row with two buttons; 稍后 rejects and 后台下载 accepts, so the dialog's result says
// whether to download.
UpdateOfferDialog::UpdateOfferDialog(const UpdateInfo &info, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("updateOfferDialog"));
    setWindowTitle(QStringLiteral("发现新版本"));
    setMinimumWidth(380);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(10);

    // The heading is plain text too, and bold at 15 px.
    m_heading = new QLabel(APP_NAME + u" 有新版本可用", this);
    m_heading->setObjectName(QStringLiteral("updateOfferHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    layout->addWidget(m_heading);

    // The release notes are left out on purpose: the offer stays one short glance.
    m_text = new QLabel(u"当前版本 " + APP_VERSION + u"  →  最新 " + info.version()
                            + u"\n可后台下载，不影响继续使用；下载完成后会询问是否安装。",
                        this);
    m_text->setObjectName(QStringLiteral("updateOfferText"));
    // The version comes from the release: shown as text, never interpreted as markup.
    m_text->setTextFormat(Qt::PlainText);
    // Word wrap lets the long second line break within the 380 px minimum width.
    m_text->setWordWrap(true);
    layout->addWidget(m_text);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_later = new QPushButton(QStringLiteral("稍后"), this);
    m_later->setObjectName(QStringLiteral("updateOfferLater"));
    // With the later button not auto-default and the download button default, Enter triggers the
    // download.
    m_later->setAutoDefault(false);
    m_download = new QPushButton(QStringLiteral("后台下载"), this);
    m_download->setObjectName(QStringLiteral("updateOfferDownload"));
    m_download->setDefault(true);
    buttons->addWidget(m_later);
    buttons->addWidget(m_download);
    layout->addLayout(buttons);

    // Clicking a button closes the dialog with the matching result.
    connect(m_later, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_download, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace veridane
