/*
 * Enables a button by looking its value up in a list.
 */
#include "kit/widgets/ValueButton.h"

void ValueButton::changeStateWithValues(const QStringList& values) {
    setEnabled(value_ && values.contains(*value_));
}
