#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QInputMethodEvent;
class QWidget;
class TextField;
class TextView;

// Asks before an edit of a text input lands, as a text-field delegate is asked whether
// characters may change: an edit that inserts text (typed keys, a paste, a committed
// composition, a new line in a view) goes through as far as the gate says for the range it
// replaces and the text it inserts. Deletions, cuts and cursor moves always pass. A paste is
// the gate's own: it reads the clipboard once and inserts what it read, so the editor never
// reads it a second time. The gate belongs to the input.
class TextEditGate : public QObject {
    Q_OBJECT
public:
    // The characters an edit replaces: the selection, or none at the cursor; an input method
    // may also replace characters around the cursor.
    struct Range {
        int location = 0;
        int length = 0;
    };
    // How the inserted text came: typed (keys, an input method's commit) or pasted at once.
    enum class Entry { Typed, Pasted };
    // Whether the edit lands whole; a refused edit changes nothing.
    using Allows = std::function<bool(Range range, const QString& replacement)>;
    // What of the inserted text lands in place of the range: all of it, its beginning, or
    // nothing, which refuses the edit and keeps the text and the selection as they were.
    using Shapes = std::function<QString(Range range, const QString& replacement, Entry entry)>;

    static TextEditGate* install(TextField* field, Allows allows);
    static TextEditGate* shape(TextField* field, Shapes shapes);
    static TextEditGate* shape(TextView* view, Shapes shapes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextEditGate(QObject* owner, QWidget* editor, Shapes shapes);

    Range selection() const;
    Range replacedRange(const QInputMethodEvent* commit) const;
    bool isReadOnly() const;
    // Handles the paste key; false when the editor takes no paste.
    bool paste();
    void insert(const QString& text);
    bool resendCommit(const QInputMethodEvent* event, const QString& commit);

    QWidget* editor_;
    Shapes shapes_;
    bool resending_ = false;
};
