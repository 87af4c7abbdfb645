#pragma once

#include <QtGlobal>

// A customer taken out of a salesperson's book, kept so that incremental downloads can report
// the removal. The time is milliseconds since 1970.
struct FakeCustomerRemoval {
    qint64 id = 0;
    qint64 salesId = 0;
    qint64 removeTime = 0;
};
