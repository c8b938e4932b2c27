// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/updater/operator_message.h"

#include <QRegularExpression>

#include <algorithm>

namespace veridane {

namespace {

// True when any character lies in the CJK Unified Ideographs block U+4E00–U+9FFF; a single such
// character is enough for the whole text to count as already written for the operator.
bool has_chinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// Case-insensitive substring test against each fragment in turn; the first hit is enough.
bool mentions(const QString &text, std::initializer_list<const char *> fragments)
{
    return std::any_of(fragments.begin(), fragments.end(), [&text](const char *fragment) {
        return text.contains(QLatin1String(fragment), Qt::CaseInsensitive);
    });
}

} // namespace

QString operator_update_message(const QString &technical)
{
    const QString text = technical.trimmed();
    // Trimming first means a text of only spaces comes back empty, which check_for_update_safe
    // then replaces with its own sentence.
    if (text.isEmpty() || has_chinese(text))
        return text;
    // Time-outs first: libcurl words them "Connection timed out" and "Resolving timed out".
    if (mentions(text, {"timed out", "timeout", "10060"}))
        return QStringLiteral("连接更新服务器超时");
    // The checks run in order and the first match wins, so a text that also says "timed out" never
    // reaches this branch.
    if (mentions(text, {"resolve", "couldn't connect", "could not connect", "failed to connect", "connection refused",
                        "network is unreachable", "no route to host", "proxy"}))
        return QStringLiteral("无法连接更新服务器，请检查网络");
    if (mentions(text, {"ssl", "certificate", "tls", "peer"}))
        return QStringLiteral("无法与更新服务器建立安全连接");
    // Finds "HTTP 503" anywhere in the text and puts the three digits into the sentence, giving
    // "（HTTP 503）".
    static const QRegularExpression http_status(QStringLiteral("HTTP (\\d{3})"));
    if (const QRegularExpressionMatch status = http_status.match(text); status.hasMatch())
        return QStringLiteral("更新服务器暂时无法提供更新（HTTP %1）").arg(status.captured(1));
    if (mentions(text, {"recv", "send", "reset", "empty reply", "cut short", "partial", "transfer closed"}))
        return QStringLiteral("与更新服务器的连接中断");
    if (mentions(text, {"json", "setup asset", "empty body", "larger than"}))
        return QStringLiteral("更新服务器的回答无法识别");
    return QStringLiteral("网络错误，无法完成更新");
}

} // namespace veridane
