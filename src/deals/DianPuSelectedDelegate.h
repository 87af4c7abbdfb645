#pragma once

#include <QString>

// Hears the store picked in the store picker.
class DianPuSelectedDelegate {
public:
    virtual ~DianPuSelectedDelegate() = default;

    virtual void dianpuSelectedName(const QString& name, qint32 ID) = 0;
};
