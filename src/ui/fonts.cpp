// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fonts.h"

#include <QFont>
#include <QStringList>

namespace veridane {

void install_font_substitutions()
{
#ifndef Q_OS_WIN
    const QStringList cjk{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                          QStringLiteral("WenQuanYi Micro Hei"),
                          // Rare characters outside the Basic Multilingual Plane (e.g. 𫈟) appear in
                          // a few verses; this family covers them where the others do not.
                          QStringLiteral("BabelStone Han")};
    for (const QString &family : {QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"),
                                  QStringLiteral("微软雅黑")})
        QFont::insertSubstitutions(family, cjk);
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), QStringList{QStringLiteral("Noto Sans"),
                                                                       QStringLiteral("DejaVu Sans")} + cjk);
#endif
}

} // namespace veridane
