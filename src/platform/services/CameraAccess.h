#pragma once

#include <QObject>

#include <functional>

// The answer to "may the app use the camera?", standing in for the phone's permission prompt.
// This machine asks no one: access is granted unless a test set it refused.
class CameraAccess {
public:
    // Answers on the main thread, later, unless `context` is gone by then.
    static void requestAccessForVideo(QObject* context, std::function<void(bool granted)> answer);
    // The answer a request would get now.
    static bool isGranted();
    static void setGranted(bool granted);
};
