/*
 * Runs an asynchronous network request inside a local event loop, so the caller gets a finished
 * result. Signals from the reply, a silence timer and the wait dialog write to one Result; failing
 * or cancelling aborts the reply, whose finished signal ends the loop. The outcome is sorted
 * afterwards: a recorded error or cancel stands, then redirects, transfer errors and statuses are
 * checked, and the data is read last.
 */
#include "app/shell/URLLoader.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QTimer>

namespace {

bool isWebScheme(const QUrl &url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

URLLoader::Result URLLoader::load(const QUrl &url, QWidget *parent) {
    Result result;
    if (!url.isValid() || !isWebScheme(url)) {
        result.error = QObject::tr("Only http and https addresses can be opened.");
        return result;
    }
    QNetworkAccessManager manager;
    manager.setCache(nullptr);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(userAgent));
    // The transfer bypasses caches both ways: nothing is answered from one and nothing is stored.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Each redirect is checked here, so that none leads away from the web.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);

    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(transferTimeoutMs);
    auto fail = [&](const QString &reason) {
        // The first cause wins: abort raises further signals, and a later reason must not replace
        // it or turn a cancel into an error.
        if (result.error.isEmpty() && !result.cancelled)
            result.error = reason;
        reply->abort();
    };
    QObject::connect(&silence, &QTimer::timeout, [&] {
        fail(QObject::tr("The server sent nothing for %1 seconds.").arg(transferTimeoutMs / 1000.0));
    });
    auto redirectRefused = [](const QUrl &target) {
        return QObject::tr("The server sent the request on to a %1: address, which is not opened.")
            .arg(target.scheme());
    };
    QObject::connect(reply, &QNetworkReply::redirected, [&](const QUrl &target) {
        // Under the user-verified policy Qt holds the redirect until redirectAllowed is emitted.
        if (isWebScheme(target))
            emit reply->redirectAllowed();
        else
            fail(redirectRefused(target));
    });
    auto checkSize = [&](qint64 size) {
        if (size > maximumSize)
            fail(QObject::tr("The resource is larger than %1.").arg(QLocale().formattedDataSize(maximumSize)));
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        // Restarting the timer on progress makes it measure silence, so a slow transfer that keeps
        // moving is not cut off.
        silence.start();
        bool known = false;
        qint64 size = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A declared length over the limit fails before the body arrives; downloadProgress catches
        // a body whose length was not declared.
        if (known)
            checkSize(size);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, [&](qint64 received, qint64) {
        silence.start();
        checkSize(received);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    QProgressDialog wait(QObject::tr("Loading %1…").arg(url.toDisplayString()), QObject::tr("Cancel"), 0, 0, parent);
    wait.setWindowModality(Qt::ApplicationModal);
    wait.setMinimumDuration(0);
    QObject::connect(&wait, &QProgressDialog::canceled, [&] {
        result.cancelled = true;
        reply->abort();
    });
    silence.start();
    // Had the reply finished already, its quit would have come before exec and the loop would not
    // end.
    if (!reply->isFinished()) {
        wait.show();
        loop.exec();
    }
    wait.hide();

    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (result.error.isEmpty() && !result.cancelled) {
        // Qt itself refuses a redirect to a scheme it does not fetch; say where it led.
        QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isValid() && status >= 300 && status < 400)
            target = QUrl(QString::fromUtf8(reply->rawHeader("Location")));
        // A relative target has no scheme to name, so it falls through to the checks below.
        if (target.isValid() && !target.isRelative() && !isWebScheme(target))
            result.error = redirectRefused(target);
        else if (reply->error() != QNetworkReply::NoError)
            result.error = reply->errorString();
        else if (status >= 300)
            result.error = QObject::tr("The server answered %1.").arg(status);
        else
            result.data = reply->readAll();
    }
    return result;
}
