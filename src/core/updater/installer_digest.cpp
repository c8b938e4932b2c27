// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/installer_digest.h"

#include "core/errors.h"
#include "core/updater/update_info.h"

#include <QCryptographicHash>
#include <QFile>

namespace veridane {

// The file is streamed into the hash rather than read whole; an open or read failure gives an
// empty string.
QString sha256_of_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

QString digest_missing_message(const UpdaterSettings &settings)
{
    return u"这个版本的发布信息没有给出安装包的 SHA-256 校验值，为安全起见不会下载或启动它。\n"
           u"请打开 Release 页手动下载：\n"
           + settings.releases_page();
}

QString digest_mismatch_message(const UpdaterSettings &settings)
{
    return u"下载的安装包与发布信息中的 SHA-256 校验值不符，已删除，不会启动。\n"
           u"请打开 Release 页手动下载：\n"
           + settings.releases_page();
}

void verify_installer_digest(const QString &path, const QString &expected_sha256, const UpdaterSettings &settings)
{
    // The added prefix lets the shared digest parser check and normalise the bare value; an empty
    // result counts as missing, so the file is deleted with the missing message.
    const QString expected = parse_sha256_digest(u"sha256:" + expected_sha256);
    // The emptiness check comes first, so an unreadable file's empty digest can never match an
    // empty expectation.
    if (!expected.isEmpty() && sha256_of_file(path) == expected)
        return;
    QFile::remove(path);
    throw RuntimeError(expected.isEmpty() ? digest_missing_message(settings) : digest_mismatch_message(settings));
}

} // namespace veridane
