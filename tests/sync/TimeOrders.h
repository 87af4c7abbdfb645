#pragma once

#include <QList>

#include <vector>

// The times of one look-up as a history of one step of the stamps alone moves them: those that
// stay (the copies' times), those that move with the distance of the stamps off the Date before
// the step, and those that move with the distance after it (the ends of the uploads' spans on
// each side, the latest time a record made before the ledger was complete may have left a copy).
// Nothing here knows what the weighing asks: every pair of times of one kind whose order two
// distances can change is taken (kinds are weighed apart), and the distances tried are where any of them changes, so that every order
// of the times that some pair of whole seconds within the bound gives is met at one of them.
class TimeOrders {
public:
    enum class Moves { Not, Before, After };

    explicit TimeOrders(qint64 bound) : bound_(bound) {}

    // A time of kind `kind`.
    void add(int kind, qint64 time, Moves moves);

    // For one distance for all: the seconds within the bound, -bound first, at which some pair
    // changes order; between two of them every pair keeps its order.
    QList<qint64> single() const;
    // For a history: the seconds before the step at which some region of one order begins (its
    // lowest second there), and, for each, the seconds after it at which some pair changes order.
    QList<qint64> before() const;
    struct Row {
        QList<qint64> after;
        // Beside `after`, by kind (kinds() of them each), the order of every pair of the kind there
        // as one number: two pairs of distances with the same number order the kind's times alike
        // (but for a chance of 2^-64).
        std::vector<quint64> orders;
    };
    Row after(qint64 before) const;
    int kinds() const { return kinds_; }

private:
    struct Time {
        int kind = 0;
        qint64 time = 0;
        Moves moves = Moves::Not;
        bool operator==(const Time&) const = default;
    };
    qint64 at(const Time& time, qint64 before, qint64 after) const;
    QList<qint64> within(std::vector<qint64> seconds) const;

    qint64 bound_;
    std::vector<Time> times_;
    int kinds_ = 0;
};
