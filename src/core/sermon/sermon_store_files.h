// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// File operations shared by the sermon and template stores. Every write goes through a temporary
// file beside its target that replaces the target only when complete; failures are raised with
// the path in the message.

#include <QByteArray>
#include <QString>

namespace veridane::store_files {

// Creates the folder with its parents; RuntimeError when it cannot.
void make_dir(const QString &path);

// FileNotFoundError when path is not a file, RuntimeError when it cannot be read.
QByteArray read_all(const QString &path);

// Replaces (or creates) path with bytes through a temporary file.
void write_atomically(const QString &path, const QByteArray &bytes);

// Copies a file with its modification and access times, replacing target if it exists.
void copy_with_times(const QString &source, const QString &target);

// Copies every file and folder under source into target (created), files with their times.
// Links to folders are not followed.
void copy_tree(const QString &source, const QString &target);

// Removes a folder and everything in it. A link is removed itself, never followed. True when
// nothing is left at path.
bool remove_tree(const QString &path);

// Python-style name parts: "a.tar.gz" → ("a.tar", ".gz"), ".hidden" → (".hidden", ""),
// "name" → ("name", "").
struct NameParts
{
    QString stem;
    QString suffix; // with its dot, or empty
};
NameParts split_name(const QString &file_name);

} // namespace veridane::store_files
