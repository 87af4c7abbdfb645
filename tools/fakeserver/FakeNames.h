#pragma once

#include <QRandomGenerator>
#include <QString>

// Realistic Chinese personal names and mainland mobile numbers for generated data.
class FakeNames {
public:
    static QString personName(QRandomGenerator& random);
    static int sexOf(QRandomGenerator& random);
    static QString mobile(QRandomGenerator& random);
};
