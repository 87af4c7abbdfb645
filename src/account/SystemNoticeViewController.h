#pragma once

#include "kit/base/BaseController.h"

class Label;
class SystemNoticeDataEntity;
class WebView;

// One notice ("系统公告"): its title, its date and its HTML body, loaded from the server by the
// notice's id when the screen loads. Opened from the notice list, and from a notice's push
// message on the main stack. A failed load shows its message and leaves the page empty.
class SystemNoticeViewController : public BaseController {
    Q_OBJECT
public:
    static constexpr double kPromptSeconds = 1.5;

    explicit SystemNoticeViewController(qint64 aid, QObject* parent = nullptr);

    qint64 aid() const { return aid_; }
    Label* titleLabel() const { return titleLabel_; }
    Label* timeLabel() const { return timeLabel_; }
    WebView* webView() const { return webView_; }

protected:
    void viewDidLoad() override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;

private:
    void show(const SystemNoticeDataEntity& notice);

    qint64 aid_;
    Label* titleLabel_ = nullptr;
    Label* timeLabel_ = nullptr;
    WebView* webView_ = nullptr;
};
