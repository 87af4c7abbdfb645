#pragma once

// Hears the image button of a TextTableViewCell (the camera of the VIN row).
class TextTableViewCellDeleaget {
public:
    virtual ~TextTableViewCellDeleaget() = default;

    virtual void cameraBtnClick() {}
};
