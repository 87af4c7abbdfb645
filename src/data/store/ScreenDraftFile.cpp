/*
 * Keeps the draft of one screen as a compact JSON object, the photo in it as Base64, in a file
 * whose path the constructor settles once. An empty path stands for having no file, which keep and
 * forget check before they touch the disk. Content that is no JSON object reads as no draft.
 */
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

// The member is tested, as the parameter has been moved from. User 7 on screen "car/new" gets
// "screenDraft7-car-new.json".
ScreenDraftFile::ScreenDraftFile(QString folder, qint64 userId, const QString& screen) : folder_(std::move(folder)) {
    if (folder_.isEmpty() || userId <= 0) {
        return;
    }
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_]"));
    QString name = screen;
    name.replace(unsafe, QStringLiteral("-"));
    path_ = QDir(folder_).filePath(QStringLiteral("screenDraft%1-%2.json").arg(userId).arg(name));
}

ScreenDraftFile ScreenDraftFile::ofSignedIn(const QString& screen) {
    return ScreenDraftFile(UserInfo::UserDirectory(), UserInfo::signedInUserId(), screen);
}

bool ScreenDraftFile::keep(const ScreenDraft& draft) const {
    if (path_.isEmpty() || !QDir().mkpath(folder_) ||
        !QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        return false;
    }
    // The bytes go to a temporary file that commit renames over the old one; a failed write makes
    // commit answer false, so the write's own result needs no check.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QJsonObject content{{QStringLiteral("fields"), QJsonObject::fromVariantMap(draft.fields)},
                              {QStringLiteral("picture"), QString::fromLatin1(draft.picture.toBase64())}};
    file.write(QJsonDocument(content).toJson(QJsonDocument::Compact));
    // Set before commit, so the file never stands under its final name with wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.commit();
}

std::optional<ScreenDraft> ScreenDraftFile::read() const {
    const std::optional<QByteArray> bytes = RegularFile::read(path_, kMaxDraftBytes);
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

void ScreenDraftFile::forget() const {
    if (!path_.isEmpty()) {
        QFile::remove(path_);
    }
}

void ScreenDraftFile::forgetIfHolds(const ScreenDraft& draft) const {
    // Compared through sameAs, as a number kept as an int comes back from JSON as a double.
    if (const std::optional<ScreenDraft> now = read(); now && now->sameAs(draft)) {
        forget();
    }
}
