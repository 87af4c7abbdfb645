#pragma once

// What the deal form tells the screen that embeds it. Both are optional.
class ClinchDealDelegate {
public:
    virtual ~ClinchDealDelegate() = default;

    // The server accepted the deal; the form has shown its message and emptied itself.
    virtual void uploadDealInfoSuccess() {}
    // A check of the form stopped the upload, or the request failed.
    virtual void uploadDealInfoFail() {}
};
