// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's failures as exceptions, each carrying the operator-facing message as UTF-8.

#include <QString>
#include <stdexcept>

namespace veridane {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class FileNotFoundError : public Error { using Error::Error; };
class ValueError : public Error { using Error::Error; };
class RuntimeError : public Error { using Error::Error; };
class DownloadCancelled : public Error { using Error::Error; };

} // namespace veridane
