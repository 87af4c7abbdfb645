#pragma once

#include <QObject>

// Watches an editor widget for input-method events and tells whether a composition (marked
// text, such as pinyin not yet turned into characters) is under way.
class CompositionTracker : public QObject {
    Q_OBJECT
public:
    explicit CompositionTracker(QObject* editor);

    bool isComposing() const { return composing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool composing_ = false;
};
