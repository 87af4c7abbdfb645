#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class TextField;

// Asks before an edit of a text field lands, as a text-field delegate is asked whether
// characters may change: an edit that inserts text (typed keys, a paste, a committed
// composition) goes through only when `allows` says yes for the range it replaces and the
// text it inserts. Deletions, cuts and cursor moves always pass. The gate belongs to the field.
class TextEditGate : public QObject {
    Q_OBJECT
public:
    // The characters an edit replaces: the selection, or none at the cursor.
    struct Range {
        int location = 0;
        int length = 0;
    };
    using Allows = std::function<bool(Range range, const QString& replacement)>;

    static TextEditGate* install(TextField* field, Allows allows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextEditGate(TextField* field, Allows allows);

    QLineEdit* editor_;
    Allows allows_;
};
