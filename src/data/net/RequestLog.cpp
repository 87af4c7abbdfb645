/*
 * Logs a request as method, URL and compact JSON, replacing the values of sensitive keys first.
 * The query string and the parameter map are masked by separate routines, but both ask
 * isMaskedKey, so a new sensitive key needs adding only there.
 */
#include "data/net/RequestLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStringList>
#include <QUrl>

Q_LOGGING_CATEGORY(lcHttp, "zelvaro.http")

namespace {
const QString kMask = QStringLiteral("***");

// Masks pair by pair and keeps the order: "a=1&token=xyz" becomes "a=1&token=***".
QString maskedQuery(const QString& query) {
    QStringList pairs = query.split('&');
    for (QString& pair : pairs) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0) {
            continue;
        }
        // The key is decoded only for the test, so "%74oken" is recognised as "token"; the pair
        // keeps its escaped key in the output.
        const QString key = QUrl::fromPercentEncoding(pair.left(equals).toUtf8());
        if (RequestLog::isMaskedKey(key)) {
            pair = pair.left(equals + 1) + kMask;
        }
    }
    return pairs.join('&');
}
} // namespace

bool RequestLog::isMaskedKey(const QString& key) {
    const QString name = key.toLower();
    // Matches parts of names in any letter case, so "newpassword" and "accessToken" are caught
    // too.
    return name.contains("token") || name.contains("password") || name.contains("pwd") ||
           name.contains("filestream");
}

QVariantMap RequestLog::maskedParameters(const QVariantMap& parameters) {
    QVariantMap masked;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (isMaskedKey(it.key())) {
            masked.insert(it.key(), kMask);
        } else if (it.value().typeId() == QMetaType::QVariantMap) {
            // Nested maps are masked by the same rule at every depth.
            masked.insert(it.key(), maskedParameters(it.value().toMap()));
        } else {
            masked.insert(it.key(), it.value());
        }
    }
    return masked;
}

QString RequestLog::maskedUrl(const QString& url) {
    const qsizetype question = url.indexOf('?');
    if (question < 0) {
        return url;
    }
    return url.left(question + 1) + maskedQuery(url.mid(question + 1));
}

void RequestLog::logRequest(const QString& method, const QUrl& url, const QVariantMap& parameters) {
    if (!lcHttp().isInfoEnabled()) {
        return;
    }
    const QByteArray json =
        QJsonDocument(QJsonObject::fromVariantMap(maskedParameters(parameters))).toJson(QJsonDocument::Compact);
    qCInfo(lcHttp).noquote() << method << maskedUrl(url.toString(QUrl::FullyEncoded)) << QString::fromUtf8(json);
}
