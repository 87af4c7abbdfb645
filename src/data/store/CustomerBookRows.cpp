#include "data/store/CustomerBookRows.h"

#include "data/store/RepeatedTextColumn.h"
#include "data/store/SqlValues.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {

constexpr int kColumnCount = 17;
constexpr int kContactTime = 8;

// The text columns whose values repeat across a book, each shared between the rows of one read.
struct RepeatedColumns {
    RepeatedTextColumn marklevel, forecastlevel, tracestate, specname, mobilelocation, lasttracerecord;
};

// A column reads the statement's current row, so a long read makes them once for all its rows.
using Columns = std::vector<SQLite::Column>;

Columns columnsOf(const SQLite::Statement& row) {
    Columns made;
    made.reserve(kColumnCount);
    for (int index = 0; index < kColumnCount; ++index) {
        made.push_back(row.getColumn(index));
    }
    return made;
}

CustomerBookEntity customerOf(const Columns& column, RepeatedColumns& repeated) {
    CustomerBookEntity customer;
    customer.cid = SqlValues::integer(column[0]);
    customer.sex = int(SqlValues::integer(column[1]));
    customer.name = SqlValues::text(column[2]);
    customer.alias = SqlValues::text(column[3]);
    customer.phone = SqlValues::text(column[4]);
    customer.marklevel = repeated.marklevel.text(column[5]);
    customer.forecastlevel = repeated.forecastlevel.text(column[6]);
    customer.tracestate = repeated.tracestate.text(column[7]);
    customer.contacttime = SqlValues::integer(column[kContactTime]);
    customer.specname = repeated.specname.text(column[9]);
    customer.mobilelocation = repeated.mobilelocation.text(column[10]);
    customer.lasttracerecord = repeated.lasttracerecord.text(column[11]);
    customer.lastupdatetime = SqlValues::integer(column[12]);
    customer.nameShortPY = SqlValues::text(column[13]);
    customer.nameFullPY = SqlValues::text(column[14]);
    customer.aliasShortPY = SqlValues::text(column[15]);
    customer.aliasFullPY = SqlValues::text(column[16]);
    return customer;
}

// Where a row goes: a row without a time after every row with one, newer times first.
struct ContactOrder {
    bool timed = false;
    qint64 time = 0;
    std::size_t row = 0; // in table order

    bool operator<(const ContactOrder& other) const {
        return std::tie(timed, time) > std::tie(other.timed, other.time);
    }
};

// Puts the customer at order[i].row at place i, for every i, moving each customer once. The
// moves follow each cycle of the permutation; the customers a few moves ahead are fetched into
// the cache early, as each move reads a customer from anywhere in a list of megabytes.
void arrange(QList<CustomerBookEntity>& customers, const std::vector<ContactOrder>& order) {
    constexpr int kAhead = 8;
    CustomerBookEntity* const at = customers.data();
    std::vector<bool> placed(order.size(), false);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start]) {
            continue;
        }
        std::size_t ahead = start;
        for (int step = 0; step < kAhead && (ahead = order[ahead].row) != start; ++step) {
            __builtin_prefetch(at + ahead);
        }
        CustomerBookEntity first = std::move(at[start]);
        std::size_t place = start;
        for (std::size_t from = order[place].row; from != start; from = order[place].row) {
            if (ahead != start) {
                ahead = order[ahead].row;
                __builtin_prefetch(at + ahead);
            }
            at[place] = std::move(at[from]);
            placed[place] = true;
            place = from;
        }
        at[place] = std::move(first);
        placed[place] = true;
    }
}

} // namespace

CustomerBookEntity CustomerBookRows::customer(const SQLite::Statement& row) {
    RepeatedColumns unshared;
    return customerOf(columnsOf(row), unshared);
}

QList<CustomerBookEntity> CustomerBookRows::newestContactFirst(SQLite::Statement& query, qsizetype expected,
                                                                const std::function<void(CustomerBookEntity&)>& complete) {
    QList<CustomerBookEntity> customers;
    customers.reserve(expected);
    std::vector<ContactOrder> order;
    order.reserve(std::size_t(std::max<qsizetype>(expected, 0)));
    RepeatedColumns repeated;
    std::optional<Columns> columns;
    while (query.executeStep()) {
        if (!columns) {
            columns = columnsOf(query);
        }
        const SQLite::Column& time = (*columns)[kContactTime];
        order.push_back({!time.isNull(), SqlValues::integer(time), order.size()});
        CustomerBookEntity& customer = customers.emplace_back(customerOf(*columns, repeated));
        complete(customer);
    }
    // SQLite's sort keeps rows of the same time in the order it read them, and so does this one.
    std::stable_sort(order.begin(), order.end());
    arrange(customers, order);
    return customers;
}
