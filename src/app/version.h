// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Product facts read across the program: name, version and where releases are published.

#include <QString>

namespace veridane {

inline const QString APP_NAME = QStringLiteral("Veridane");
inline const QString APP_VERSION = QStringLiteral("2.2.0");

// Release source: build settings, overridable at configure time.
#ifndef VERIDANE_GITHUB_OWNER
#define VERIDANE_GITHUB_OWNER "veridane-app"
#endif
#ifndef VERIDANE_GITHUB_API_HOST
#define VERIDANE_GITHUB_API_HOST "https://api.github.com"
#endif
#ifndef VERIDANE_GITHUB_WEB_HOST
#define VERIDANE_GITHUB_WEB_HOST "https://github.com"
#endif

inline const QString GITHUB_OWNER = QStringLiteral(VERIDANE_GITHUB_OWNER);
inline const QString GITHUB_REPO = QStringLiteral("veridane");
inline const QString GITHUB_RELEASES_LATEST_API = QStringLiteral(VERIDANE_GITHUB_API_HOST) + u"/repos/"
                                                  + GITHUB_OWNER + u'/' + GITHUB_REPO + u"/releases/latest";
inline const QString RELEASES_PAGE = QStringLiteral(VERIDANE_GITHUB_WEB_HOST) + u'/' + GITHUB_OWNER + u'/'
                                     + GITHUB_REPO + u"/releases";

} // namespace veridane
