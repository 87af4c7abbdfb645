#pragma once

class PullTableView;

// Told when the user lets go of a list pulled down far enough: time to load its first page.
class PullTableViewDelegate {
public:
    virtual ~PullTableViewDelegate() = default;

    virtual void pullRefreshTriggered(PullTableView* tableView) = 0;
};
