/*
 * Places and styles the inherited striped bar once, at construction, leaving only the progress to
 * move.
 */
#include "customers/CustomerDownloadBar.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kWidth = 200;
constexpr double kHeight = 10;
constexpr double kTop = 200;

} // namespace

// The left edge comes from the screen width at construction: 320 points give (320 - 200) / 2 = 60.
CustomerDownloadBar::CustomerDownloadBar()
    : StripedProgressBar(QRectF((Screen::width() - kWidth) / 2, kTop, kWidth, kHeight)) {
    setCornerRadius(3);
    setClipsToBounds(true);
    setFillColor(KQFlatSettings::downloadBarFill());
    setBorderWidth(1);
    setBorderColor(KQFlatSettings::downloadBarBorder());
    setStripeColor(KQFlatSettings::downloadBarStripe());
    setStripeWidth(7);
    setBackgroundColor(Qt::white);
    setStripeAnimating(true);
    setProgress(kFirstProgress, true);
}
