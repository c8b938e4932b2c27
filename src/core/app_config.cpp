// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app_config.h"

#include "core/critical_message.h"
#include "core/ordered_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace veridane {

namespace {

Q_LOGGING_CATEGORY(lcConfig, "veridane.core.config")

const QString DISPLAY = QStringLiteral("Display");
const QString WINDOW = QStringLiteral("Window");
const QString HISTORY = QStringLiteral("History");
const QString SCRIPTURE_SEARCH = QStringLiteral("ScriptureSearch");
const QString SERMON = QStringLiteral("Sermon");

const QString GEOMETRY = QStringLiteral("geometry");
const QString SEARCH_HISTORY = QStringLiteral("search_history");
const QString HISTORY_KEY = QStringLiteral("history");
const QString TEXT_STYLE = QStringLiteral("text_style");

// Keys introduced after the first release; a file from then gains them at start so that the
// file itself shows every switch the program knows.
const QList<std::pair<QString, QString>> &backfilled_display_keys()
{
    static const QList<std::pair<QString, QString>> keys = {
        {QStringLiteral("verse_segmentation"), QStringLiteral("False")},
        {QStringLiteral("show_scripture_titles"), QStringLiteral("False")},
        {QStringLiteral("title_spacing"), QStringLiteral("12")},
        {QStringLiteral("scripture_title_font_family"), QStringLiteral("微软雅黑")},
        {QStringLiteral("scripture_title_size"), QStringLiteral("30")},
        {QStringLiteral("scripture_title_color"), QStringLiteral("#87CEEB")},
        {QStringLiteral("scripture_title_spacing"), QStringLiteral("8")},
        {QStringLiteral("scripture_title_line_spacing"), QStringLiteral("120")},
    };
    return keys;
}

std::filesystem::path to_fs_path(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool is_permission_error(const std::error_code &error)
{
    // A read-only file system is refused permission as far as the operator is concerned.
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted
        || error == std::errc::read_only_file_system;
}

// The whole file under a temporary name of its own (never a fixed one another copy of the
// program could be writing too), on disk, then renamed over the target in one step: a power cut
// or a kill leaves the old file or the new one, never a short one.
bool write_atomically(const QString &path, const QByteArray &bytes, QString *error_text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error_text = file.errorString();
        return false;
    }
    return true;
}

} // namespace

AppConfig::AppConfig(const QString &data_dir)
    : m_data_dir(data_dir), m_ini_path(QDir(data_dir).filePath(QStringLiteral("config.ini")))
{
    std::error_code error;
    std::filesystem::create_directories(to_fs_path(m_data_dir), error);
    if (error) {
        if (is_permission_error(error)) {
            show_critical_message(QStringLiteral("权限警告"),
                                  QStringLiteral("目录无写入权限：%1\n本次会话设置无法保存。")
                                      .arg(QDir::toNativeSeparators(m_data_dir)));
        } else {
            // Any other failure (a file in the way, a missing drive) surfaces as "保存失败" at
            // the first write, which names the file the operator can look for.
            qCWarning(lcConfig) << "cannot create data folder" << m_data_dir << error.message().c_str();
        }
    }
    load();
}

IniDocument AppConfig::default_document() const
{
    IniDocument document;
    for (const DisplaySettingSpec &spec : display_setting_specs()) {
        if (spec.written_default)
            document.set_value(DISPLAY, spec.key, *spec.written_default);
    }
    document.set_value(WINDOW, GEOMETRY, QString());
    document.set_value(HISTORY, SEARCH_HISTORY, QStringLiteral("[]"));
    document.set_value(SCRIPTURE_SEARCH, HISTORY_KEY, QStringLiteral("[]"));
    document.add_section(SERMON);
    return document;
}

void AppConfig::load()
{
    if (!QFileInfo::exists(m_ini_path)) {
        m_document = default_document();
        write_file();
        return;
    }

    QFile file(m_ini_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Locked or unreadable right now (a sync tool, a virus scanner): run on defaults but
        // never overwrite the operator's settings because of it.
        qCWarning(lcConfig) << "cannot read" << m_ini_path << file.errorString();
        m_document = default_document();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    m_document = IniDocument::parse(bytes);

    // Without "Display" the file is not one of ours (or not INI at all): start over from
    // defaults rather than guess at its meaning, keeping what was there beside it.
    if (!m_document.has_section(DISPLAY)) {
        qCWarning(lcConfig) << m_ini_path << "has no Display section; replaced by defaults, the old file kept as"
                            << backup_path();
        if (!bytes.isEmpty())
            m_pending_backup = bytes;
        m_document = default_document();
        write_file();
        return;
    }

    bool added = false;
    for (const auto &[key, text] : backfilled_display_keys()) {
        if (!m_document.contains(DISPLAY, key)) {
            m_document.set_value(DISPLAY, key, text);
            added = true;
        }
    }
    if (added)
        write_file();

    // Completed in memory only; the next save writes them.
    if (!m_document.has_section(WINDOW))
        m_document.set_value(WINDOW, GEOMETRY, QString());
    if (!m_document.has_section(HISTORY))
        m_document.set_value(HISTORY, SEARCH_HISTORY, QStringLiteral("[]"));
    if (!m_document.has_section(SCRIPTURE_SEARCH))
        m_document.set_value(SCRIPTURE_SEARCH, HISTORY_KEY, QStringLiteral("[]"));
    m_document.add_section(SERMON);
}

QString AppConfig::backup_path() const
{
    return m_ini_path + QStringLiteral(".bak");
}

bool AppConfig::write_file()
{
    QString error_text;
    // The replaced file is kept before anything is written over it; while that fails, nothing is.
    bool ok = !m_pending_backup || write_atomically(backup_path(), *m_pending_backup, &error_text);
    if (ok)
        m_pending_backup.reset();
    ok = ok && write_atomically(m_ini_path, m_document.to_utf8(), &error_text);

    if (!ok) {
        qCWarning(lcConfig) << "cannot write" << m_ini_path << error_text;
        show_critical_message(QStringLiteral("保存失败"),
                              QStringLiteral("无法写入配置文件：%1\n设置不会保存到磁盘。")
                                  .arg(QDir::toNativeSeparators(m_ini_path)));
    }
    return ok;
}

DisplaySettings AppConfig::load_display_settings() const
{
    DisplaySettings settings;
    for (const DisplaySettingSpec &spec : display_setting_specs()) {
        const std::optional<QString> text = m_document.value(DISPLAY, spec.key);
        settings.insert(spec.key, text ? typed_display_setting(spec.key, *text) : spec.read_default);
    }
    return settings;
}

void AppConfig::save_display_settings(const QVariantMap &settings)
{
    // Known keys in the file's order, so a key new to the file (channel_fade_ms) lands where a
    // reader expects it; unknown keys after them.
    const QStringList known = display_setting_keys();
    for (const QString &key : known) {
        const auto it = settings.constFind(key);
        if (it != settings.cend())
            m_document.set_value(DISPLAY, key, display_setting_to_text(it.value()));
    }
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (!known.contains(it.key()))
            m_document.set_value(DISPLAY, it.key(), display_setting_to_text(it.value()));
    }
    write_file();
}

void AppConfig::save_window_state(const QByteArray &geometry)
{
    m_document.set_value(WINDOW, GEOMETRY, QString::fromLatin1(geometry.toBase64()));
    write_file();
}

std::optional<QByteArray> AppConfig::load_window_state() const
{
    const std::optional<QString> text = m_document.value(WINDOW, GEOMETRY);
    if (!text || text->isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

void AppConfig::save_history(const QVariantList &history)
{
    m_document.set_value(HISTORY, SEARCH_HISTORY, to_json(history, JsonStyle::Ini));
    write_file();
}

QVariantList AppConfig::load_history() const
{
    bool ok = false;
    const QVariant parsed = parse_json(m_document.value(HISTORY, SEARCH_HISTORY).value_or(QString()), &ok);
    if (!ok || parsed.metaType().id() != QMetaType::QVariantList)
        return {};
    return to_plain_variant(parsed).toList();
}

void AppConfig::save_scripture_search_history(const QStringList &history)
{
    save_scripture_search_history(QVariantList(history.cbegin(), history.cend()));
}

void AppConfig::save_scripture_search_history(const QVariantList &history)
{
    m_document.set_value(SCRIPTURE_SEARCH, HISTORY_KEY, to_json(history, JsonStyle::Ini));
    write_file();
}

QStringList AppConfig::load_scripture_search_history() const
{
    bool ok = false;
    const QVariant parsed = parse_json(m_document.value(SCRIPTURE_SEARCH, HISTORY_KEY).value_or(QString()), &ok);
    if (!ok || parsed.metaType().id() != QMetaType::QVariantList)
        return {};
    QStringList result;
    for (const QVariant &item : parsed.toList()) {
        if (item.metaType().id() == QMetaType::QString)
            result.append(item.toString());
    }
    return result;
}

void AppConfig::save_sermon_text_style(const QVariant &style)
{
    if (!is_json_object(style))
        return;
    m_document.set_value(SERMON, TEXT_STYLE, to_json(style, JsonStyle::Ini));
    write_file();
}

void AppConfig::save_sermon_folder(const QString &kind, const QString &folder)
{
    const QString key = kind + QStringLiteral("_folder");
    if (m_document.value(SERMON, key).value_or(QString()) == folder)
        return;
    m_document.set_value(SERMON, key, folder);
    write_file();
}

QString AppConfig::load_sermon_folder(const QString &kind) const
{
    return m_document.value(SERMON, kind + QStringLiteral("_folder")).value_or(QString()).trimmed();
}

QVariantMap AppConfig::load_sermon_text_style() const
{
    const QString text = m_document.value(SERMON, TEXT_STYLE).value_or(QString());
    if (text.isEmpty())
        return {};
    bool ok = false;
    const QVariant parsed = parse_json(text, &ok);
    if (!ok || !is_json_object(parsed))
        return {};
    return to_plain_variant(parsed).toMap();
}

} // namespace veridane
