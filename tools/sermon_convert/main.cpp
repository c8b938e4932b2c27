// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// sermon_convert — exit 0 on success, 1 on a conversion error, 2 on bad usage.
//   deck.pptx out.sermon         import a PowerPoint deck and pack it, printing the import notes
//   in.sermon out.pptx           export a package as PowerPoint
//   old/sermon.json out.sermon   pack an old work folder (its assets folder included)
//   in.sermon out.sermon         load by the reading rules and pack again (normalised)
//   INPUT --png DIR              every slide drawn by the slide stage, 1920 pixels wide

#include "sermon_converter.h"

#include "core/errors.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

void print(std::FILE *stream, const QString &text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), stream);
}

constexpr const char *USAGE =
    "usage: sermon_convert INPUT OUTPUT | INPUT --png DIR\n"
    "  deck.pptx out.sermon        import a PowerPoint deck and pack it (prints the import notes)\n"
    "  in.sermon out.pptx          export a package as PowerPoint\n"
    "  old/sermon.json out.sermon  pack an old work folder with its assets\n"
    "  in.sermon out.sermon        read a package and pack it again, normalised\n"
    "  INPUT --png DIR             draw every slide, 1920 pixels wide, into DIR/slide_01.png …\n";

} // namespace

int main(int argc, char *argv[])
{
    bool png = false;
    for (int i = 1; i < argc; ++i)
        png = png || QByteArray(argv[i]) == "--png";
#ifndef _WIN32
    // Drawing needs no screen: without one, the off-screen platform.
    if (png && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // arguments() decodes file names correctly on every platform.
    std::unique_ptr<QCoreApplication> app = png ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    // What the import simplified is printed as its notes; the details behind them stay quiet unless
    // QT_LOGGING_RULES asks for them.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("veridane.core.pptx.warning=false"));
    const QStringList args = QCoreApplication::arguments();
    const bool png_usage = args.size() == 4 && args.at(2) == u"--png";
    // "--png" anywhere else (a folder forgotten, a misplaced flag) is a usage error, not a file name.
    if ((args.size() != 3 || png) && !png_usage) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    try {
        veridane::tools::ConvertResult result;
        if (png_usage) {
            veridane::install_font_substitutions();
            result = veridane::tools::render_sermon_pngs(args.at(1), args.at(3));
        } else {
            result = veridane::tools::convert_sermon(args.at(1), args.at(2));
        }
        for (const QString &note : result.notes)
            print(stdout, note);
        for (const QString &file : result.written)
            print(stdout, QStringLiteral("已写入：%1").arg(file));
        return 0;
    } catch (const veridane::Error &e) {
        print(stderr, QStringLiteral("sermon_convert: %1").arg(e.message()));
        return 1;
    } catch (const std::exception &e) {
        print(stderr, QStringLiteral("sermon_convert: %1").arg(QString::fromLocal8Bit(e.what())));
        return 1;
    }
}
