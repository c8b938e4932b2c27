// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a .sermon package, from the text form of zip_text.h (or a raw zip). The store's root
// lies eight folders deep in a scratch folder; after each load, successful or not, the whole
// scratch folder is walked: nothing may exist outside the root but the package and the folders
// above the root, nothing in the root but the loaded work folder, and in it only "sermon.json" and
// regular files under "assets/". A load that succeeds leaves a sermon.json that reads as the
// document returned.

#include "core/errors.h"
#include "core/sermon/sermon_json.h"
#include "core/sermon/sermon_store.h"
#include "fuzz_support.h"
#include "zip_text.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

using namespace veridane;

namespace {

const QString ABOVE = QStringLiteral("a/b/c/d/e/f/g/h");

QString sandbox()
{
    return QDir(veridane::fuzz::scratch()).filePath(QStringLiteral("package"));
}

QString root()
{
    return QDir(sandbox()).filePath(ABOVE + QStringLiteral("/sermons"));
}

QStringList expected_outside(const QString &id)
{
    QStringList expected{QStringLiteral("in.sermon")};
    QString path;
    for (const QString &folder : QString(ABOVE + QStringLiteral("/sermons")).split(u'/')) {
        path += (path.isEmpty() ? QString() : QStringLiteral("/")) + folder;
        expected.append(path);
    }
    if (!id.isEmpty())
        expected.append(path + u'/' + id);
    expected.sort();
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    veridane::fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray detail = input.toByteArray();
    veridane::fuzz::empty_folder(veridane::fuzz::scratch());
    QDir().mkpath(root());
    const QString package = QDir(sandbox()).filePath(QStringLiteral("in.sermon"));
    if (!veridane::fuzz::write_input_zip(input, package))
        return 0;

    SermonStore store(root());
    QString id;
    try {
        const SermonDocument document = store.load_package(package);
        id = document.id;
        FUZZ_CHECK(!id.isEmpty() && store.sermon_dir(id) == QDir(root()).filePath(id), detail);
        QFile json(QDir(store.sermon_dir(id)).filePath(QStringLiteral("sermon.json")));
        FUZZ_CHECK(json.open(QIODevice::ReadOnly), detail);
        // Ids missing in the file are made afresh by every read, so only the shape is compared.
        const SermonDocument again = document_from_json(json.readAll());
        FUZZ_CHECK(again.slides.size() == document.slides.size() && again.title == document.title, detail);
    } catch (const Error &) {
        id.clear();
    }

    // Nothing outside the work folder, nothing in it but what a package may hold.
    const QString work = ABOVE + QStringLiteral("/sermons/") + id;
    QStringList outside;
    for (const QString &path : veridane::fuzz::everything_below(sandbox())) {
        if (id.isEmpty() || !path.startsWith(work + u'/'))
            outside.append(path);
    }
    FUZZ_CHECK(outside == expected_outside(id), outside.join(u'\n').toUtf8() + "\n--\n" + detail);
    if (!id.isEmpty()) {
        const QString folder = store.sermon_dir(id);
        for (const QString &path : veridane::fuzz::everything_below(folder)) {
            const QFileInfo info(QDir(folder).filePath(path));
            FUZZ_CHECK(!info.isSymLink(), path.toUtf8() + "\n--\n" + detail);
            FUZZ_CHECK(path == u"sermon.json" || path == u"assets" || (path.startsWith(u"assets/") && (info.isFile() || info.isDir())),
                       path.toUtf8() + "\n--\n" + detail);
        }
    }
    return 0;
}
