// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small file helpers for tests that work in a temporary folder: writing fixtures, reading back,
// and listing what a folder holds (hidden entries included, so leftovers show).

#include "core/errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace veridane::test {

// A fresh, empty temporary folder for each test function: call reset() from init().
class ScratchFolder
{
public:
    bool reset();
    // The folder itself, or name inside it.
    QString path(const QString &name = {}) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Creates the parent folders too. False when the file could not be written whole.
bool write_file(const QString &path, const QByteArray &bytes);
// Empty when the file cannot be read.
QByteArray read_file(const QString &path);
// Every file below dir, relative with "/", sorted.
QStringList files_under(const QString &dir);
// The names directly in dir (files, folders, links, hidden ones), sorted.
QStringList entries_of(const QString &dir);

// The message of the E that f raises, or "<no error>".
template<typename E, typename F>
QString error_of(F &&f)
{
    try {
        f();
    } catch (const E &error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace veridane::test
