// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sermon/asset_cache.h"

#include "core/sermon/lru_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace veridane {

namespace {

struct DecodedKey
{
    QString path; // absolute, resolved
    qint64 modified_ns = 0; // a file replaced on disk gets a new key and decodes afresh

    friend bool operator==(const DecodedKey &, const DecodedKey &) = default;
    friend size_t qHash(const DecodedKey &key, size_t seed = 0) { return qHashMulti(seed, key.path, key.modified_ns); }
};

struct ScaledKey
{
    qint64 source = 0; // QPixmap::cacheKey: every copy of one decoded picture shares it
    int width = 0;
    int height = 0;
    QString fit;
    Qt::AspectRatioMode aspect = Qt::IgnoreAspectRatio;
    Qt::TransformationMode transformation = Qt::FastTransformation;

    friend bool operator==(const ScaledKey &, const ScaledKey &) = default;
    friend size_t qHash(const ScaledKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.source, key.width, key.height, key.fit, int(key.aspect), int(key.transformation));
    }
};

LruCache<DecodedKey, QPixmap> &decoded_cache()
{
    static LruCache<DecodedKey, QPixmap> cache(DECODED_PICTURE_LIMIT);
    return cache;
}

LruCache<ScaledKey, QPixmap> &scaled_cache()
{
    static LruCache<ScaledKey, QPixmap> cache(SCALED_PICTURE_LIMIT);
    return cache;
}

std::filesystem::path fs_path(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    // The file system's own encoding, through Qt's fast converter (the standard library's
    // char16_t conversion is several times slower, and a cache hit must stay cheap).
    const QByteArray encoded = QFile::encodeName(path);
    return std::filesystem::path(std::string(encoded.constData(), size_t(encoded.size())));
#endif
}

// Nanoseconds of the file's modification time; nothing when it cannot be read.
std::optional<qint64> modified_ns(const QString &path)
{
#ifndef Q_OS_WIN
    // The same clock as the walk's lstat, so one file keeps one key however it was reached.
    struct stat info;
    if (::stat(fs_path(path).c_str(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
#else
    std::error_code error;
    const auto time = std::filesystem::last_write_time(fs_path(path), error);
    if (error)
        return std::nullopt;
    return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
#endif
}

// A resolved picture file, with its modification time when the walk already read it.
struct FoundFile
{
    QString path;
    std::optional<qint64> modified_ns;
};

bool lies_inside(const QString &path, const QString &folder)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity case_sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity case_sensitivity = Qt::CaseSensitive;
#endif
    return path.size() > folder.size() && path.startsWith(folder, case_sensitivity)
        && (path.at(folder.size()) == u'/' || folder.endsWith(u'/'));
}

// An assets root and the sermon folder it belongs to, both with symbolic links resolved.
struct SermonFolder
{
    QString root; // empty when the root does not exist (yet)
    QString sermon;
};

// Remembered per root once both exist: a hit then costs no path resolution.
std::optional<SermonFolder> sermon_folder_of(const QString &assets_root)
{
    static QHash<QString, SermonFolder> known;
    if (const auto found = known.constFind(assets_root); found != known.constEnd())
        return found.value();
    const QString root = QDir::cleanPath(QDir(assets_root).absolutePath());
    const QFileInfo root_info(root);
    const QString sermon = root_info.fileName() == u"assets" ? root_info.absolutePath() : root;
    SermonFolder folder{root_info.canonicalFilePath(), QFileInfo(sermon).canonicalFilePath()};
    if (folder.sermon.isEmpty())
        return std::nullopt;
    if (!folder.root.isEmpty())
        known.insert(assets_root, folder);
    return folder;
}

// A link met below the sermon folder is followed in full and must stay inside.
std::optional<FoundFile> followed_link(const QString &joined, const QString &sermon)
{
    const QFileInfo target(QFileInfo(joined).canonicalFilePath());
    if (!lies_inside(target.filePath(), sermon) || !target.isFile())
        return std::nullopt;
    return FoundFile{target.filePath(), std::nullopt};
}

// The file the relative path names under the base, when it is a regular file inside the sermon
// folder. ".." is taken by name; every step below the sermon folder is looked at without
// following links, and a link found there is followed in full and must stay inside.
std::optional<FoundFile> file_inside(const QString &base, const QString &relative, const QString &sermon)
{
    const QString joined = QDir::cleanPath(base + u'/' + relative);
    if (!lies_inside(joined, sermon))
        return std::nullopt;
#ifdef Q_OS_WIN
    const std::filesystem::path below = fs_path(joined.mid(sermon.size())).relative_path();
    std::filesystem::path step = fs_path(sermon);
    std::filesystem::file_status status;
    for (const std::filesystem::path &part : below) {
        step /= part;
        std::error_code error;
        status = std::filesystem::symlink_status(step, error);
        if (error)
            return std::nullopt;
        if (std::filesystem::is_symlink(status))
            return followed_link(joined, sermon);
    }
    if (!std::filesystem::is_regular_file(status))
        return std::nullopt;
    return FoundFile{joined, std::nullopt};
#else
    // Every step is one lstat on a prefix of the encoded path, cut short in place; lstat also
    // gives the time stamp, so a cache hit costs a call per step and little else.
    QByteArray encoded = QFile::encodeName(joined);
    const qsizetype inside = QFile::encodeName(sermon).size();
    if (encoded.size() <= inside || !encoded.startsWith(QFile::encodeName(sermon)))
        return std::nullopt;
    char *const text = encoded.data();
    struct stat info;
    for (qsizetype at = inside + 1; at <= encoded.size(); ++at) {
        if (at < encoded.size() && text[at] != '/')
            continue;
        const char kept = text[at];
        text[at] = '\0';
        const int result = ::lstat(text, &info);
        text[at] = kept;
        if (result != 0)
            return std::nullopt;
        if (S_ISLNK(info.st_mode))
            return followed_link(joined, sermon);
    }
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return FoundFile{joined, qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
#endif
}

QPixmap decode(const QString &file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && std::max(full.width(), full.height()) > DECODED_PICTURE_LONGEST_SIDE)
        reader.setScaledSize(full.scaled(DECODED_PICTURE_LONGEST_SIDE, DECODED_PICTURE_LONGEST_SIDE, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

int box_side(double value)
{
    if (!std::isfinite(value))
        return 1;
    return std::max(1, int(std::clamp(std::trunc(value), -1e9, 1e9)));
}

std::optional<FoundFile> find_asset(const QString &path, const QString &assets_root)
{
    if (QDir::isAbsolutePath(path) && QFileInfo(path).isFile())
        return FoundFile{path, std::nullopt};
    if (assets_root.isEmpty())
        return std::nullopt;

    QString relative = path;
    relative.replace(u'\\', u'/');
    qsizetype leading = 0;
    while (leading < relative.size() && relative.at(leading) == u'/')
        ++leading;
    relative.remove(0, leading);

    const std::optional<SermonFolder> folder = sermon_folder_of(assets_root);
    if (!folder)
        return std::nullopt;
    for (const QString &base : {folder->root, folder->sermon}) {
        if (base.isEmpty())
            continue;
        if (std::optional<FoundFile> file = file_inside(base, relative, folder->sermon))
            return file;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> resolve_asset(const QString &path, const QString &assets_root)
{
    if (std::optional<FoundFile> file = find_asset(path, assets_root))
        return std::move(file->path);
    return std::nullopt;
}

QPixmap load_pixmap(const QString &path, const QString &assets_root)
{
    const std::optional<FoundFile> file = find_asset(path, assets_root);
    if (!file)
        return {};
    const std::optional<qint64> modified = file->modified_ns ? file->modified_ns : modified_ns(file->path);
    if (!modified)
        return {};
    // Paths found by the walk are clean already; an absolute path is taken as it was given.
    const DecodedKey key{file->modified_ns ? file->path : QDir::cleanPath(file->path), *modified};
    if (const QPixmap *cached = decoded_cache().find(key); cached && !cached->isNull())
        return *cached;
    const QPixmap picture = decode(file->path);
    if (!picture.isNull())
        decoded_cache().remember(key, picture);
    return picture;
}

QPixmap scaled_pixmap(const QPixmap &picture, double width, double height, const QString &fit, bool smooth)
{
    if (picture.isNull())
        return {};
    const Qt::AspectRatioMode aspect = fit == u"cover"     ? Qt::KeepAspectRatioByExpanding
                                       : fit == u"contain" ? Qt::KeepAspectRatio
                                                           : Qt::IgnoreAspectRatio;
    const Qt::TransformationMode transformation = smooth ? Qt::SmoothTransformation : Qt::FastTransformation;
    const ScaledKey key{picture.cacheKey(), box_side(width), box_side(height), fit, aspect, transformation};
    if (const QPixmap *cached = scaled_cache().find(key); cached && !cached->isNull())
        return *cached;
    const QPixmap scaled = picture.scaled(key.width, key.height, aspect, transformation);
    if (!scaled.isNull())
        scaled_cache().remember(key, scaled);
    return scaled;
}

void clear_asset_caches()
{
    decoded_cache().clear();
    scaled_cache().clear();
}

AssetCacheSizes asset_cache_sizes()
{
    return {decoded_cache().size(), scaled_cache().size()};
}

} // namespace veridane
