#pragma once

#include <QVariantList>
#include <QVariantMap>

// Where the template screens put a template the server has accepted, and read the list back:
// the salesperson's own template list in the per-user directory, entries {"id", "content"}
// in list order.
class TemplateStoreLink {
public:
    // Appends the entry (isNew) or replaces the one at `index`; an index outside the list
    // changes nothing.
    static void storeConfirmedTemplate(bool isNew, int index, const QVariantMap& entry);
    static QVariantList storedTemplates();
};
