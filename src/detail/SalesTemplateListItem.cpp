#include "detail/SalesTemplateListItem.h"

const SalesTemplateListItem::KeyMap& SalesTemplateListItem::keyMap() {
    static const KeyMap map{
        {"templateContent", &SalesTemplateListItem::templateContent, "TemplateContent"},
        {"templateId", &SalesTemplateListItem::templateId, "TemplateId"},
        {"templateType", &SalesTemplateListItem::templateType, "TemplateType"},
    };
    return map;
}
