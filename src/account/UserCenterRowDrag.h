#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class LongPressGestureRecognizer;
class TableViewCell;

// Reordering a table's rows by pressing one for a second and dragging it: the row lifts as a
// shadowed snapshot that follows the finger up and down, and whenever the finger is over
// another row the lifted row walks towards it one neighbour at a time, each step handed to
// the owner, which changes its data and redraws. On release the snapshot settles back over
// the row's new place. The table's cell for the lifted row is drawn transparent meanwhile.
class UserCenterRowDrag : public QObject {
    Q_OBJECT
public:
    static constexpr double kPressSeconds = 1.0;
    static constexpr double kLiftSeconds = 0.25;
    static constexpr double kDropSeconds = 0.35;
    static constexpr double kLiftScale = 1.05;
    static constexpr double kLiftAlpha = 0.8;

    // `step(source, neighbour)` moves row `source` to the place of its neighbour.
    UserCenterRowDrag(TableView* table, std::function<void(int source, int neighbour)> step);

    LongPressGestureRecognizer* recognizer() const { return recognizer_; }
    // The lifted row while a drag runs.
    std::optional<int> sourceRow() const { return source_; }
    ImageView* snapshot() const { return snapshot_; }
    // The cell shows the row being dragged: it stays transparent under the snapshot.
    bool hidesCellOfRow(int row) const { return source_ == row; }

private:
    void handle();
    void lift();
    void follow();
    void drop();
    QPointF fingerInContent() const;
    TableViewCell* sourceCell() const;
    static ImageView* makeSnapshot(TableViewCell* cell);

    QPointer<TableView> table_;
    std::function<void(int, int)> step_;
    LongPressGestureRecognizer* recognizer_;
    std::optional<int> source_;
    QPointer<ImageView> snapshot_;
};
