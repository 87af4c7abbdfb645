#include "data/store/ScreenDraftFile.h"

#include "data/net/UserInfo.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// A photo of at most 1024 pixels a side, as Base64, with the typed fields, stays well under this:
// only a file the app did not write is refused.
constexpr qint64 kMaxDraftBytes = 16 * 1024 * 1024;

} // namespace

QString ScreenDraftFile::pathOf(qint64 userId, const QString& screen) {
    const QString directory = UserInfo::UserDirectory();
    if (directory.isEmpty() || userId <= 0) {
        return QString();
    }
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_]"));
    QString name = screen;
    name.replace(unsafe, QStringLiteral("-"));
    return QDir(directory).filePath(QStringLiteral("screenDraft%1-%2.json").arg(userId).arg(name));
}

bool ScreenDraftFile::keep(qint64 userId, const QString& screen, const ScreenDraft& draft) {
    const QString path = pathOf(userId, screen);
    if (path.isEmpty() || !UserInfo::createUserDirectory()) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QJsonObject content{{QStringLiteral("fields"), QJsonObject::fromVariantMap(draft.fields)},
                              {QStringLiteral("picture"), QString::fromLatin1(draft.picture.toBase64())}};
    file.write(QJsonDocument(content).toJson(QJsonDocument::Compact));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

std::optional<ScreenDraft> ScreenDraftFile::read(qint64 userId, const QString& screen) {
    const std::optional<QByteArray> bytes = RegularFile::read(pathOf(userId, screen), kMaxDraftBytes);
    if (!bytes) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject()) {
        return std::nullopt;
    }
    ScreenDraft draft;
    draft.fields = document.object().value(QStringLiteral("fields")).toObject().toVariantMap();
    draft.picture =
        QByteArray::fromBase64(document.object().value(QStringLiteral("picture")).toString().toLatin1());
    return draft;
}

void ScreenDraftFile::forget(qint64 userId, const QString& screen) {
    if (const QString path = pathOf(userId, screen); !path.isEmpty()) {
        QFile::remove(path);
    }
}
