#pragma once

#include "data/json/BaseData.h"

// One SMS or welcome template of the salesperson, as the sign-in reply lists them.
class SalesTemplateListItem : public BaseData<SalesTemplateListItem> {
public:
    QString templateContent;
    std::optional<qint64> templateId;
    std::optional<qint64> templateType;

    static const KeyMap& keyMap();
};
