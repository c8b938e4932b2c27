// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The floor under the start-up figures: the least a Qt window with Chinese text costs on this
// machine and platform. A main window holding one label and one button, traced and ended at its
// first paint exactly as veridane is (VERIDANE_TRACE_STARTUP=exit), so bench_startup times both
// the same way:   bench_startup build/bench/startup_floor 7
// It links Qt's widgets and nothing else; whatever veridane takes beyond this is its own work.
#include "app/startup_trace.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    veridane::startup_trace::begin();
    QApplication app(argc, argv);
    QMainWindow window;
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(QStringLiteral("起初，神创造天地。"), central));
    layout->addWidget(new QPushButton(QStringLiteral("投影"), central));
    window.setCentralWidget(central);
    window.resize(1024, 700);
    veridane::startup_trace::watch_first_paint(window);
    window.show();
    return app.exec();
}
