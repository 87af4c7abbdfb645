#include "support/SubtitleRows.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

TableViewCell* SubtitleRows::cellForRowAtIndexPath(TableView* table, const IndexPath& path) {
    TableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("row"));
    }
    cell->textLabel()->setText(QStringLiteral("客户 %1").arg(path.row));
    cell->detailTextLabel()->setText(QStringLiteral("H级 · 138%1").arg(path.row, 8, 10, QLatin1Char('0')));
    return cell;
}
