#pragma once

#include "platform/ui/StripedProgressBar.h"

// The striped bar a download of the customer book shows its progress on, laid over a list of
// the book (the "我的客户" tab, the picker): 200 points wide, centred, 200 points down. It starts
// a step in, its stripes moving, so it shows before the first page is in.
class CustomerDownloadBar : public StripedProgressBar {
    Q_OBJECT
public:
    static constexpr double kFirstProgress = 0.05;

    CustomerDownloadBar();
};
