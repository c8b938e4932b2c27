// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state machine of a running sermon presentation. Until sermon documents exist this holds
// the state the main window reads and never becomes active.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace veridane {

class PresentationController : public QObject
{
    Q_OBJECT
public:
    explicit PresentationController(QObject *parent = nullptr) : QObject(parent) {}

    bool active = false;
    QVariant doc;
    int index = 0;
    int anim_cursor = 0;
    QString assets_root;

    int generation() const { return m_generation; }
    int slide_count() const { return 0; }

    void stop()
    {
        ++m_generation;
        if (!active)
            return;
        active = false;
        Q_EMIT stopped();
        Q_EMIT status_changed(QStringLiteral("讲篇放映已结束"));
    }
    bool resume_display() const { return active; }
    void advance() { ++m_generation; }
    void prev() { ++m_generation; }

Q_SIGNALS:
    void started(const QVariant &document, int index, const QString &assets_root);
    void stopped();
    void slide_changed(const QVariant &document, int index, const QString &assets_root);
    void steps_requested(const QVariantList &steps);
    void resume_requested(const QVariant &document, int index, const QString &assets_root, int anim_cursor);
    void status_changed(const QString &text);

private:
    int m_generation = 0;
};

} // namespace veridane
