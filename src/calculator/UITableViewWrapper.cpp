/*
 * Creates the table in the plain style with the given frame.
 */
#include "calculator/UITableViewWrapper.h"

UITableViewWrapper::UITableViewWrapper(const QRectF& frame) : TableView(TableView::Style::Plain, frame) {}
