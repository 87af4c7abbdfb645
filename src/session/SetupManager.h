#pragma once

#include "data/net/SetupObj.h"
#include "platform/ui/WeakDelegate.h"
#include "session/ForceUpdateController.h"
#include "session/TabBarMarks.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

// The app's set-up state with the server: the daily start report, the version check with its
// update prompt or forced-update overlay, the system-notice check, and the two badges of the
// tab bar (the "My" red dot and the pending-lead count).
class SetupManager : public QObject, public ForceUpdateControllerDelegate {
    Q_OBJECT
public:
    static const QString kVersionUpdateKey;      // "BanBenYouGengXin"
    static const QString kNoticeUpdateKey;       // "XiTongGongGaoYouGengXin"
    static const QString kNoticeLastIdKey;       // "XiTongGongGaoLastID"
    static const QString kNoticeUpdatedMessage;  // "系统公告有更新"

    static SetupManager& shareInstance();

    // The daily start report; marks the day when the server accepts it. Only with a user.
    void start();
    // Version check, prompting every time a newer version exists (sign-in and launch).
    void updateSetupInfo();
    // Version check, prompting at most once a day per user and version (the "My" page).
    void updateSetupInfoMore();
    void showSystemUpdateAlertViewWithSetupObjForLogin(const SetupObj& setup);
    void showSystemUpdateAlertViewWithSetupObj(const SetupObj& setup);
    // A reply that comes after a sign-out is dropped: it answered for the user who left.
    void updateSystemNoticeIsHadUpdate();
    // At sign-out: the "new notice" flag and the red dot it lights belong to the user who
    // leaves. Whether a newer version exists does not, so its part of the dot stays.
    void forgetUser();

    bool isHadUpdate() const;
    bool isHadHongDianOfTabBar() const;
    // The tab bar whose marks the two operations below light; the app installs it.
    void setTabBarMarks(TabBarMarks* marks) { tabBarMarks_.set(marks); }
    void updateTabBarMoreHongDian();
    void updatePendingMessageHongDianWithNumbert(qint64 count);
    void pressUpdate(ForceUpdateController* controller) override;

    // Negative, zero or positive as `a` orders before, with or after `b`, runs of digits
    // compared by their numeric value ("1.9" before "1.10").
    static int compareVersions(const QString& a, const QString& b);
    // Opens `address` when it is an http or https address; answers whether it did.
    static bool openUpdateAddress(const QString& address);

    std::optional<SetupObj> setupInfoData;
    bool isHadVersionUpdate = false;
    bool isHadSystemNoticeUpdate = false;
    ForceUpdateController* updateAlertController() const { return updateAlertController_; }

private:
    SetupManager() = default;

    enum class Prompt { Always, OncePerDay };
    void checkVersion(Prompt prompt);
    void showUpdate(const SetupObj& setup, Prompt prompt);
    static qint64 userId();

    WeakDelegate<TabBarMarks> tabBarMarks_;
    QPointer<ForceUpdateController> updateAlertController_;
    bool forcedOverlayMade_ = false;
    quint64 signOuts_ = 0;
};
