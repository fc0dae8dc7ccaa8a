#pragma once

class QListView;

namespace rufana::ui {

// Keeps a list's newest row selected and in view as rows arrive or the
// list is refilled. Once per pass of the event loop, not per row: bringing
// a row into view lays out the whole list first, and doing that for every
// line of a burst made each line cost as much as the list is long.
void followLastRow(QListView* list);

} // namespace rufana::ui
