// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help window: the keyboard shortcuts in section cards, the program's version and a way to
// check for updates.

#include "ui/toolbar/feature_options.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

namespace veridane {

struct HelpShortcut
{
    QString keycap;
    QString description;
};

struct HelpSection
{
    QString title;
    QList<HelpShortcut> rows;
};

// Every section in reading order, with the sermon rows included.
extern const QList<HelpSection> SECTIONS;

// The sections shown: without the sermon module its section goes, as do the rows that mention
// "讲篇"; a section left empty goes too.
QList<HelpSection> visible_help_sections(bool enable_sermon, const QList<HelpSection> &sections = SECTIONS);

// The tip line of the footer.
QString help_tip_text(bool enable_sermon);

class HelpShortcutsDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 640;
    static constexpr int MAX_WIDTH = 720;

    explicit HelpShortcutsDialog(QWidget *parent = nullptr, FeatureOptions options = {});

    QPushButton *update_button() const { return m_update_button; }
    QPushButton *close_button() const { return m_close_button; }

Q_SIGNALS:
    // "检查更新" was clicked; whoever opened the dialog runs the check for the main window.
    void update_check_requested();

private:
    QWidget *_build_section(const HelpSection &section, QWidget *parent);
    void _fit_to_screen();

    QPushButton *m_update_button = nullptr;
    QPushButton *m_close_button = nullptr;
};

} // namespace veridane
