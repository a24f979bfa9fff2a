#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWidget;

// Fetches a movie over http or https while a modal wait with Cancel shows; returns when the transfer ends.
class URLLoader {
public:
    struct Result {
        QByteArray data;
        // Why nothing came; empty on success and when the user cancelled.
        QString error;
        bool cancelled = false;
        [[nodiscard]] bool ok() const { return error.isEmpty() && !cancelled; }
    };

    static inline const QByteArray userAgent = "Vornel/1.7.5";
    // A transfer that stays silent this long fails; tests shorten it.
    static inline int transferTimeoutMs = 30000;
    // Bytes beyond which a resource is refused.
    static inline qint64 maximumSize = qint64(64) << 20;

    static Result load(const QUrl &url, QWidget *parent);
};
