#pragma once

#include "platform/ui/Button.h"

#include <QStringList>

#include <optional>

// An option button of the selection sheet that may carry a value; the sheet enables or
// disables it by that value.
class ValueButton : public Button {
    Q_OBJECT
public:
    explicit ValueButton(const QRectF& frame = QRectF()) : Button(frame) {}

    std::optional<QString> value() const { return value_; }
    void setValue(const std::optional<QString>& value) { value_ = value; }

    // Enabled when its value is one of `values`; disabled otherwise, also for an empty list
    // and when it has no value.
    void changeStateWithValues(const QStringList& values);

private:
    std::optional<QString> value_;
};
