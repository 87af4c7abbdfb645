#pragma once

#include <QString>

class QObject;
class TextField;

// What the calculator's row views report to: operations by name, and the rows' text fields,
// whose delegate the target becomes.
class ItemViewEventTarget {
public:
    virtual ~ItemViewEventTarget() = default;

    // Runs the operation named `action` with `sender`; a name the target does not answer does
    // nothing.
    virtual void performAction(const QString& action, QObject* sender) = 0;
    // Takes over a row's field; the field's tag says which value it edits.
    virtual void adoptTextField(TextField* field) = 0;
};
