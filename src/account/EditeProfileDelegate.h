#pragma once

// Told by the profile editor after the server accepted the edited profile and the session
// holds it.
class EditeProfileDelegate {
public:
    virtual ~EditeProfileDelegate() = default;
    virtual void editeProfileSuccess() = 0;
};
