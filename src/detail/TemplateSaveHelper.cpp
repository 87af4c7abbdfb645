#include "detail/TemplateSaveHelper.h"

#include "data/net/UserDefaultOperation.h"
#include "detail/FileOperation.h"

#include <QJsonArray>

void TemplateSaveHelper::saveTemplatesWithDic(const QJsonObject& userInfo) {
    QVariantList messages;
    std::optional<QVariantMap> welcome;
    for (const QJsonValue& value : userInfo.value(QStringLiteral("SalesTemplateList")).toArray()) {
        const QJsonObject record = value.toObject();
        const QJsonValue content = record.value(QStringLiteral("TemplateContent"));
        const QJsonValue id = record.value(QStringLiteral("TemplateId"));
        if (!content.isString() || id.isUndefined() || id.isNull()) {
            continue;
        }
        const QVariantMap entry = FileOperation::entry(id.toVariant(), content.toString());
        switch (record.value(QStringLiteral("TemplateType")).toVariant().toInt()) {
        case kSmsTemplate:
            messages.append(entry);
            break;
        case kWelcomeMessage:
            welcome = entry;
            break;
        default:
            break;
        }
    }
    UserDefaultOperation::saveWelMessage(welcome);
    if (!messages.isEmpty()) {
        FileOperation::saveMessages(messages);
    }
}
