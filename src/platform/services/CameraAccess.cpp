#include "platform/services/CameraAccess.h"

#include "platform/foundation/Dispatch.h"

#include <atomic>

namespace {
std::atomic<bool> granted = true;
}

void CameraAccess::requestAccessForVideo(QObject* context, std::function<void(bool granted)> answer) {
    const bool answerNow = granted.load();
    Dispatch::main(context, [answer = std::move(answer), answerNow] { answer(answerNow); });
}

bool CameraAccess::isGranted() { return granted.load(); }

void CameraAccess::setGranted(bool value) { granted = value; }
