#include "detail/TemplateStoreLink.h"

#include "data/net/UserInfo.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

QString listPath() {
    const std::optional<MUserInfo> user = UserInfo::User();
    return QDir(UserInfo::UserDirectory())
        .filePath(QStringLiteral("templatesFor%1.json").arg(user ? user->userId.value_or(0) : 0));
}

} // namespace

QVariantList TemplateStoreLink::storedTemplates() {
    QFile file(listPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).array().toVariantList();
}

void TemplateStoreLink::storeConfirmedTemplate(bool isNew, int index, const QVariantMap& entry) {
    QVariantList list = storedTemplates();
    if (isNew) {
        list.append(entry);
    } else if (index >= 0 && index < list.size()) {
        list[index] = entry;
    } else {
        return;
    }
    UserInfo::createUserDirectory();
    QSaveFile file(listPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(QJsonArray::fromVariantList(list)).toJson());
        file.commit();
    }
}
