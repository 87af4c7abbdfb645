#pragma once

// What the purchase-code form tells the screen that embeds it. Both are optional; neither is
// sent for an input error caught before sending, nor for a resend of the code.
class CameStoreDelegate {
public:
    virtual ~CameStoreDelegate() = default;

    // The server accepted a code; the form has shown its message and emptied the code field.
    virtual void checkCodeOfBuyingCarsSuccess() {}
    // The check request failed; sent before the form shows the failure.
    virtual void checkCodeOfBuyingCarsFail() {}
};
