// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading settings that grew large: a 2 MB config.ini (many keys, and one long history value), a
// JSON object of 100,000 keys, and 50 MB of blank lines. Budget: 50 ms for each of the first
// ones; the blank lines show that reading takes memory in proportion to the text only.
#include "app/startup_heap.h"
#include "bench_util.h"
#include "core/app_config.h"
#include "core/critical_message.h"
#include "core/ini_document.h"
#include "core/ordered_json.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>


using namespace veridane;

namespace {

// About `bytes` of "key_N = value" lines spread over a few sections, Display first.
QByteArray many_keys_config(qsizetype bytes)
{
    QByteArray out = "[Display]\nfont_size = 24\n";
    int section = 0;
    for (int i = 0; out.size() < bytes; ++i) {
        if (i % 20000 == 0)
            out += "\n[Section" + QByteArray::number(section++) + "]\n";
        out += "key_" + QByteArray::number(i) + " = value number " + QByteArray::number(i) + " 以马内利\n";
    }
    return out;
}

// A History value of `bytes` JSON, as a long navigation history would leave it.
QByteArray long_value_config(qsizetype bytes)
{
    QByteArray history = "[";
    for (int i = 0; history.size() < bytes; ++i)
        history += (i ? ", " : "") + QByteArray("{\"book\": \"创世记\", \"spans\": [[1, 1, 31]], \"n\": ") + QByteArray::number(i) + "}";
    history += "]";
    return "[Display]\nfont_size = 24\n\n[History]\nsearch_history = " + history + "\n";
}

QByteArray wide_object(int keys)
{
    QByteArray out = "{";
    for (int i = 0; i < keys; ++i)
        out += (i ? ", \"k" : "\"k") + QByteArray::number(i) + "\": " + QByteArray::number(i);
    return out + "}";
}

long peak_rss_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    // The program's own heap settings: it reads config.ini with them in force.
    prepare_start_heap();
    QCoreApplication app(argc, argv);
    set_critical_message_handler([](const QString &title, const QString &text) {
        std::printf("unexpected message: %s %s\n", qPrintable(title), qPrintable(text));
    });

    const QByteArray keys = many_keys_config(2 * 1024 * 1024);
    std::printf("config of %lld bytes, many keys\n", static_cast<long long>(keys.size()));
    bench::measure_with_cpu("IniDocument::parse 2 MB, ~45,000 keys", 20, [&] { IniDocument::parse(keys); }, {}, 50);

    const QByteArray long_value = long_value_config(2 * 1024 * 1024);
    bench::measure_with_cpu("IniDocument::parse 2 MB, one long value", 20, [&] { IniDocument::parse(long_value); }, {}, 50);

    QTemporaryDir dir;
    {
        QFile file(dir.filePath(QStringLiteral("config.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write(keys) != keys.size())
            return 1;
    }
    bench::measure_with_cpu("AppConfig load of a 2 MB config.ini", 20, [&] { AppConfig config(dir.path()); }, {}, 50);

    const QByteArray object = wide_object(100000);
    std::printf("JSON object of %lld bytes\n", static_cast<long long>(object.size()));
    bench::measure_with_cpu("parse_json object of 100,000 keys", 20, [&] { parse_json(object); }, {}, 50);
    const QVariant parsed = parse_json(object);
    bench::measure_with_cpu("to_json object of 100,000 keys", 20, [&] { to_json(parsed); }, {}, 50);

    const long before = peak_rss_mb();
    const QByteArray blank(50 * 1024 * 1024, '\n');
    bench::measure_with_cpu("IniDocument::parse 50 MB of blank lines", 3, [&] { IniDocument::parse(blank); });
    std::printf("peak memory %ld MB (%ld MB before the blank lines; the text itself is 50 MB, 100 MB decoded)\n",
                peak_rss_mb(), before);
    return 0;
}
