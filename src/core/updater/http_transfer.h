// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One HTTPS GET with libcurl, for the updater's worker threads: certificate and host name always
// verified, redirects followed (HTTPS only; a libcurl that cannot promise that is not used), time-
// outs per connection and per read and optionally for the whole transfer, and a cancel flag that
// is noticed within a fraction of a second even while the server is silent.

#include "core/errors.h"
#include "core/updater/cancel_event.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace veridane {

// Raised when HttpRequest::stop was set: a sibling range failed and this one is no longer needed.
class TransferStopped : public RuntimeError
{
    using RuntimeError::RuntimeError;
};

struct HttpRequest
{
    QString url;
    QList<QByteArray> headers;  // "Name: value"; "Name:" removes a header curl would add itself
    int connect_timeout_ms = 20000;
    int read_timeout_ms = 20000;
    // > 0: the whole transfer, a trickling server included, ends after this long.
    int total_timeout_ms = 0;
    QString ca_file;                     // empty: the system's certificate authorities
    const CancelEvent *cancel = nullptr;  // set: DownloadCancelled
    const CancelEvent *stop = nullptr;    // set: TransferStopped
};

struct HttpResponseHead
{
    long status = 0;
    qint64 content_length = -1;  // -1 when the answer has none
};

enum class HttpEnd {
    Complete,   // the server ended the body normally
    Stopped,    // on_data asked to stop
    Truncated,  // the connection closed before the announced length
};

using HeadFunction = std::function<void(const HttpResponseHead &)>;
using DataFunction = std::function<bool(const char *data, qsizetype size)>;

// on_head sees the final answer's status before its first body byte and throws to refuse it;
// on_data receives the body and returns false once it has what it needs. Exceptions from either
// pass out unchanged; transport failures raise RuntimeError with libcurl's text.
HttpEnd http_get(const HttpRequest &request, const HeadFunction &on_head, const DataFunction &on_data);

// The body of a 2xx answer; other statuses raise "HTTP {status}"; more than max_bytes raises.
QByteArray http_get_body(const HttpRequest &request, qsizetype max_bytes);

} // namespace veridane
