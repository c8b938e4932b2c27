// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The modal questions and messages of the update prompt, behind functions that tests replace.

#include "core/updater/update_info.h"

#include <QString>
#include <functional>

class QWidget;

namespace veridane {

struct UpdatePromptDialogs
{
    std::function<void(QWidget *parent, const QString &title, const QString &text)> information;
    std::function<void(QWidget *parent, const QString &title, const QString &text)> warning;
    // Yes and No, Yes the default; true for Yes.
    std::function<bool(QWidget *parent, const QString &title, const QString &text)> ask_yes_no;
    // The offer dialog; true for "后台下载".
    std::function<bool(QWidget *parent, const UpdateInfo &info)> offer;

    // Message boxes and UpdateOfferDialog.
    static UpdatePromptDialogs standard();
};

} // namespace veridane
