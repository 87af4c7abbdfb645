#pragma once

// Told which entry of the detail page's "more" menu the salesperson chose.
class DetailMoreDelegate {
public:
    virtual ~DetailMoreDelegate() = default;
    virtual void pressAddNotify() = 0;
    virtual void pressVertifyCarCode() = 0;
    virtual void pressUploadBill() = 0;
    virtual void pressForward() = 0;
    virtual void pressDeleteCustomer() = 0;
};
