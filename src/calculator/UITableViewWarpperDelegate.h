#pragma once

// What a wrapped table may ask of its owner; the one operation is optional.
class UITableViewWarpperDelegate {
public:
    virtual ~UITableViewWarpperDelegate() = default;

    virtual void hideKeyBoard() {}
};
