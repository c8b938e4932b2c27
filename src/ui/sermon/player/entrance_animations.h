// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Entrance animations of the live slide: the start state of each waiting element, playing a
// batch of steps as value animations, wiping through clipping hosts, and jumping to the end.

#include "core/sermon/sermon_records.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <memory>

class QGraphicsItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QVariantAnimation;

namespace veridane {

// The live scene's element items as the stage holds them, by element id.
struct StageItems
{
    QHash<QString, QGraphicsItem *> items;
    QHash<QString, QPointF> targets;
    QHash<QString, double> rotations;
    QHash<QString, QGraphicsRectItem *> wipe_hosts;
};

class EntranceAnimations : public QObject
{
    Q_OBJECT
public:
    EntranceAnimations(QGraphicsScene *scene, StageItems &items, QObject *parent = nullptr);
    ~EntranceAnimations() override;

    // The start state of an element whose first step is the given one.
    void prepare(const QString &element_id, const AnimStep &first);
    // Completes what runs, then starts every step; returns how many started.
    int play(const QList<AnimStep> &steps);
    // Empties the running list; with apply_end every element first reaches its final state.
    void stop(bool apply_end = true);
    void reveal_all();
    void apply_played(const QList<AnimStep> &steps);

    // The clip of a wiped element for progress t (0 … 1).
    void set_wipe_progress(const QString &element_id, const QString &kind, double t);
    void release_host(const QString &element_id);
    // The scene was emptied: hosts and items are gone; nothing may be touched any more.
    void forget();

    const QList<QVariantAnimation *> &running() const { return m_running; }

Q_SIGNALS:
    // All animations of one started step have finished.
    void step_finished();

private:
    struct Step;
    bool _start(const AnimStep &step);
    QVariantAnimation *_animation(const std::shared_ptr<Step> &record, int duration);
    void _on_animation_finished(const std::shared_ptr<Step> &record, QVariantAnimation *animation);
    void _complete(const std::shared_ptr<Step> &record);
    void _final_state(const QString &element_id);
    QGraphicsRectItem *_host(const QString &element_id);

    QGraphicsScene *m_scene;
    StageItems &m_items;
    QList<QVariantAnimation *> m_running;
    QList<std::shared_ptr<Step>> m_steps;
};

} // namespace veridane
