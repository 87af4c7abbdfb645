#include "platform/ui/SystemColor.h"

QColor SystemColor::systemBlue() { return QColor(0, 122, 255); }

QColor SystemColor::barBackground() { return QColor(248, 248, 248); }

QColor SystemColor::paleBackground() { return QColor(247, 247, 247); }

QColor SystemColor::hairline() { return QColor(178, 178, 178); }
