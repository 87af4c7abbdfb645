#include "sync/TimeOrders.h"

#include <algorithm>

namespace {

quint64 mixed(quint64 value) {
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

} // namespace

void TimeOrders::add(int kind, qint64 time, Moves moves) {
    const Time added{kind, time, moves};
    if (std::find(times_.cbegin(), times_.cend(), added) == times_.cend())
        times_.push_back(added);
    kinds_ = std::max(kinds_, kind + 1);
}

qint64 TimeOrders::at(const Time& time, qint64 before, qint64 after) const {
    return time.time + (time.moves == Moves::Before ? before : time.moves == Moves::After ? after : 0);
}

QList<qint64> TimeOrders::within(std::vector<qint64> seconds) const {
    seconds.push_back(-bound_);
    std::erase_if(seconds, [this](qint64 second) { return second < -bound_ || second > bound_; });
    std::sort(seconds.begin(), seconds.end());
    seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
    return QList<qint64>(seconds.cbegin(), seconds.cend());
}

// A time that moves and one that stays (or moves the other way) meet at one distance; their
// order there and past it are the two that begin.
QList<qint64> TimeOrders::single() const {
    std::vector<qint64> seconds;
    for (const auto& moving : times_) {
        if (moving.moves == Moves::Not)
            continue;
        for (const auto& staying : times_) {
            if (staying.kind == moving.kind && staying.moves == Moves::Not) {
                seconds.push_back(staying.time - moving.time);
                seconds.push_back(staying.time - moving.time + 1);
            }
        }
    }
    return within(std::move(seconds));
}

QList<qint64> TimeOrders::before() const {
    // Where a time moving before the step meets one that stays; and where a time moving before
    // meets one moving after, on a line of the gap between the distances, as it crosses a line
    // where a time moving after meets one that stays (or the lowest distance after).
    std::vector<qint64> seconds;
    std::vector<qint64> afterLines{-bound_};
    std::vector<qint64> gaps;
    for (const auto& moving : times_) {
        for (const auto& other : times_) {
            if (other.kind != moving.kind)
                continue;
            if (moving.moves == Moves::Before && other.moves == Moves::Not) {
                seconds.push_back(other.time - moving.time);
                seconds.push_back(other.time - moving.time + 1);
            } else if (moving.moves == Moves::After && other.moves == Moves::Not) {
                afterLines.push_back(other.time - moving.time);
                afterLines.push_back(other.time - moving.time + 1);
            } else if (moving.moves == Moves::Before && other.moves == Moves::After) {
                gaps.push_back(moving.time - other.time);
                gaps.push_back(moving.time - other.time + 1);
            }
        }
    }
    std::erase_if(afterLines, [this](qint64 line) { return line < -bound_ || line > bound_; });
    for (std::vector<qint64>* each : {&afterLines, &gaps}) {
        std::sort(each->begin(), each->end());
        each->erase(std::unique(each->begin(), each->end()), each->end());
    }
    for (const qint64 gap : gaps) {
        for (const qint64 line : afterLines) {
            seconds.push_back(line - gap);
            seconds.push_back(line - gap + 1);
        }
    }
    return within(std::move(seconds));
}

// Along the seconds after the step, only the pairs of a time moving after it change order, each
// where the two meet: each kind's order is told once at the lowest second and then changed pair
// by pair.
TimeOrders::Row TimeOrders::after(qint64 before) const {
    const qint64 lowest = -bound_;
    std::vector<quint64> order(size_t(kinds_), 0);
    // Where a pair meets, the pair and its kind, and which of the two is the one moving after.
    struct Change {
        qint64 at = 0;
        quint64 pair = 0;
        int kind = 0;
        quint64 from = 0;
        quint64 to = 0;
        bool operator<(const Change& other) const { return at < other.at; }
    };
    std::vector<Change> changes;
    const auto relation = [](qint64 one, qint64 other) { return quint64(one < other ? 0 : one == other ? 1 : 2); };
    quint64 pair = 0;
    for (size_t first = 0; first < times_.size(); ++first) {
        for (size_t second = first + 1; second < times_.size(); ++second, ++pair) {
            const Time& one = times_[first];
            const Time& other = times_[second];
            if (one.moves == other.moves || one.kind != other.kind)
                continue;
            order[size_t(one.kind)] ^= mixed(pair * 3 + relation(at(one, before, lowest), at(other, before, lowest)));
            if (one.moves != Moves::After && other.moves != Moves::After)
                continue;
            // Each pair lies one way below where it meets, level there, the other way past it.
            const bool movingFirst = one.moves == Moves::After;
            const qint64 meets = movingFirst ? at(other, before, 0) - one.time : at(one, before, 0) - other.time;
            const quint64 below = movingFirst ? 0 : 2;
            const quint64 past = movingFirst ? 2 : 0;
            if (meets > lowest)
                changes.push_back({meets, pair, one.kind, below, 1});
            if (meets + 1 > lowest)
                changes.push_back({meets + 1, pair, one.kind, meets >= lowest ? 1 : below, past});
        }
    }
    std::stable_sort(changes.begin(), changes.end());
    Row row;
    row.after.append(lowest);
    row.orders = order;
    for (const Change& change : changes) {
        if (change.at > bound_)
            break;
        order[size_t(change.kind)] ^= mixed(change.pair * 3 + change.from) ^ mixed(change.pair * 3 + change.to);
        if (row.after.last() != change.at) {
            row.after.append(change.at);
            row.orders.insert(row.orders.end(), order.cbegin(), order.cend());
        } else {
            std::copy(order.cbegin(), order.cend(), row.orders.end() - kinds_);
        }
    }
    return row;
}
