// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Converting sermons between their forms outside the program (a media team converting a folder of
// decks before the service): PowerPoint to package, package to PowerPoint, an old work folder's
// sermon.json or a package to a package again (normalised by the reading rules), and any of them
// to pictures of every slide as the projector shows it.

#include <QString>
#include <QStringList>

namespace veridane::tools {

struct ConvertResult
{
    QStringList written; // the files written
    QStringList notes;   // the import notes of a PowerPoint input (empty otherwise)
};

// Input by extension: ".pptx" is imported, ".sermon" loaded as a package, anything else read as a
// plain sermon.json whose "assets" folder beside it holds its pictures. Output by extension:
// ".sermon" or ".pptx". Everything in between lives in a temporary store that is removed
// afterwards; the output is replaced only when complete. Throws Error with the reason.
ConvertResult convert_sermon(const QString &input, const QString &output);

// Every slide of the input drawn by the slide stage in its final state (all entrance steps
// played), 1920 pixels wide, as "slide_01.png", "slide_02.png"… in the folder (created when
// missing). Every picture is drawn before the first is written. Needs a QApplication.
ConvertResult render_sermon_pngs(const QString &input, const QString &folder);

inline constexpr int PNG_WIDTH = 1920;

} // namespace veridane::tools
