#include "detail/FileOperation.h"

#include "data/net/UserInfo.h"
#include "log/Logger.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QSaveFile>

const QString FileOperation::kMessageArrayKey = QStringLiteral("messageArray");

namespace {

// Templates are at most 280 characters; ten thousand of them in the property list's markup
// stay well under this, so only a file the app did not write is refused.
constexpr qint64 kMaxTemplateFileBytes = 16 * 1024 * 1024;

} // namespace

QString FileOperation::getInitMessages(const MUserInfo& user) {
    // "%14S" would read as placeholder 14, so the shop's name is joined first.
    return QStringLiteral("您好，我是%1%2，欢迎来店看车试驾，我将竭诚为您服务。电话：%3，地址：%4。")
        .arg(user.companySimple + QStringLiteral("4S店"), user.userName, user.userPhone, user.address);
}

QVariantMap FileOperation::entry(const QVariant& id, const QString& content) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("content"), content}};
}

qint64 FileOperation::idOf(const QVariantMap& entry) {
    bool ok = false;
    const QVariant id = entry.value(QStringLiteral("id"));
    const qint64 number = id.typeId() == QMetaType::QString ? id.toString().trimmed().toLongLong(&ok)
                                                             : id.toLongLong(&ok);
    return ok ? number : 0;
}

int FileOperation::indexOfId(const QVariantList& messages, qint64 id) {
    for (int index = 0; index < messages.size(); ++index) {
        if (idOf(messages.at(index).toMap()) == id) {
            return index;
        }
    }
    return -1;
}

QString FileOperation::templateFilePath() {
    const std::optional<MUserInfo> user = UserInfo::User();
    const QString directory = UserInfo::UserDirectory();
    if (!user || !user->userId || directory.isEmpty()) {
        return QString();
    }
    return QDir(directory).filePath(QStringLiteral("messageFor%1.plist").arg(*user->userId));
}

QVariantList FileOperation::loadMessages() {
    const QString path = templateFilePath();
    // Only a regular file is read, within the bound: a FIFO in its place would hold the screen.
    const std::optional<QByteArray> content = RegularFile::read(path, kMaxTemplateFileBytes);
    if (!content) {
        return {};
    }
    QString why;
    const std::optional<QVariant> root = PropertyList::read(*content, &why);
    if (!root) {
        // The file is left as it is; the salesperson sees no templates until one is saved.
        Logger::shareInstance()->log(QStringLiteral("SMS templates %1 read as empty: %2").arg(path, why));
    }
    QVariantList messages;
    if (root && root->typeId() == QMetaType::QVariantMap) {
        for (const QVariant& item : root->toMap().value(kMessageArrayKey).toList()) {
            if (item.typeId() == QMetaType::QVariantMap) {
                messages.append(item);
            }
        }
    }
    return messages;
}

bool FileOperation::saveMessages(const QVariantList& messages) {
    const QString path = templateFilePath();
    if (path.isEmpty() || !UserInfo::createUserDirectory()) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(PropertyList::write(QVariantMap{{kMessageArrayKey, messages}}));
    // The salesperson's texts are theirs alone, like everything else in their folder.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool saved = file.commit();
    qInfo("Template Path:%s", qPrintable(path));
    return saved;
}

bool FileOperation::addMessage(const QVariantMap& entry) {
    QVariantList messages = loadMessages();
    messages.append(entry);
    return saveMessages(messages);
}

bool FileOperation::replaceMessageForIndex(int index, const QVariantMap& entry) {
    QVariantList messages = loadMessages();
    if (index < 0 || index >= messages.size()) {
        return false;
    }
    messages[index] = entry;
    return saveMessages(messages);
}

bool FileOperation::deleteMessageForIndex(int index) {
    QVariantList messages = loadMessages();
    if (index < 0 || index >= messages.size()) {
        return false;
    }
    messages.removeAt(index);
    return saveMessages(messages);
}
