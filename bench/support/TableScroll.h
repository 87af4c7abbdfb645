#pragma once

class TableView;

// Scrolls `table` for `frames` frames from the top towards the bottom, turning back at the
// ends, by a step that is not a whole number of rows; each frame takes the events due (cells
// handing over what background work made) and paints the table. Returns microseconds a frame.
double scrollFrames(TableView* table, int frames);
