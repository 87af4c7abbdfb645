#include "session/SetupManager.h"

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyValueFile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/foundation/BundleInfo.h"
#include "data/net/AppInfo.h"
#include "util/AppNotifications.h"
#include "session/DayUpdateInfo.h"
#include "util/DeviceInfo.h"
#include "session/ForceUpdateController.h"

#include <QDesktopServices>

const QString SetupManager::kVersionUpdateKey = QStringLiteral("BanBenYouGengXin");
const QString SetupManager::kNoticeUpdateKey = QStringLiteral("XiTongGongGaoYouGengXin");
const QString SetupManager::kNoticeLastIdKey = QStringLiteral("XiTongGongGaoLastID");
const QString SetupManager::kNoticeUpdatedMessage = QStringLiteral("系统公告有更新");

SetupManager& SetupManager::shareInstance() {
    static SetupManager instance;
    return instance;
}

qint64 SetupManager::userId() {
    const auto user = UserInfo::User();
    return user && user->userId ? *user->userId : 0;
}

void SetupManager::start() {
    if (!UserInfo::User()) {
        return;
    }
    RKSHttpRequestLogin::getSetupInfoUserId(
        QString::number(userId()), QStringLiteral("1"), DeviceInfo::systemVersion(), AppInfo::AppVersion(),
        QStringLiteral("iphone"),
        [](const std::optional<QJsonObject>&) { DayUpdateInfo::updateUpdateTimeByKey(DayUpdateInfo::kSetupInfoUpateTime); },
        {});
}

void SetupManager::updateSetupInfo() { checkVersion(Prompt::Always); }

void SetupManager::updateSetupInfoMore() { checkVersion(Prompt::OncePerDay); }

void SetupManager::checkVersion(Prompt prompt) {
    RKSHttpRequestSettings::getSetupInfoWithOS(
        1,
        [this, prompt](qint64, const QString&, const std::optional<SetupObj>& entry) {
            setupInfoData = entry;
            isHadVersionUpdate = isHadUpdate();
            UserDefaults::standard().set(kVersionUpdateKey, isHadVersionUpdate);
            auto& center = NotificationCenter::defaultCenter();
            if (prompt == Prompt::Always) {
                center.post(kIMUnreadChangedNotification);
            }
            center.post(kIMUnreadChangedMoreNotification);
            updateTabBarMoreHongDian();
            if (isHadVersionUpdate) {
                showUpdate(*setupInfoData, prompt);
            }
        },
        [this](const QString&) { setupInfoData.reset(); });
}

void SetupManager::showSystemUpdateAlertViewWithSetupObjForLogin(const SetupObj& setup) {
    showUpdate(setup, Prompt::Always);
}

void SetupManager::showSystemUpdateAlertViewWithSetupObj(const SetupObj& setup) { showUpdate(setup, Prompt::OncePerDay); }

void SetupManager::showUpdate(const SetupObj& setup, Prompt prompt) {
    if (setup.IsForce != 0) {
        if (!forcedOverlayMade_) {
            forcedOverlayMade_ = true;
            updateAlertController_ = new ForceUpdateController(setup.Info, this, this);
            updateAlertController_->show();
        }
        return;
    }
    const QString version = setupInfoData ? setupInfoData->AppLastVersion : setup.AppLastVersion;
    const qint64 user = userId();
    if (prompt == Prompt::OncePerDay && UserDefaultOperation::hadNoticeUpdatedCurUser(user, version)) {
        return;
    }
    AlertPresenter::current()->show({QStringLiteral("更新提示"), setup.Info, {QStringLiteral("取消"), QStringLiteral("更新")}},
                                    [](int index) {
                                        const auto& data = SetupManager::shareInstance().setupInfoData;
                                        if (index == 1 && data) openUpdateAddress(data->AppUpaddress);
                                    });
    UserDefaultOperation::markNoticeCurUser(user, version);
    UserDefaultOperation::markUpdateVersionDateCurUser(user, Clock::now());
}

void SetupManager::updateSystemNoticeIsHadUpdate() {
    auto& defaults = UserDefaults::standard();
    if (!defaults.contains(kNoticeLastIdKey)) {
        defaults.set(kNoticeLastIdKey, qint64(-1));
    }
    RKSHttpRequestSettings::getSystemNoticeIsUpdatWithLastID(
        defaults.integer(kNoticeLastIdKey), userId(),
        [this, askedBefore = signOuts_](qint64, const QString& message) {
            if (message != kNoticeUpdatedMessage || signOuts_ != askedBefore) {
                return;
            }
            isHadSystemNoticeUpdate = true;
            UserDefaults::standard().set(kNoticeUpdateKey, 1);
            NotificationCenter::defaultCenter().post(kIMUnreadChangedNotification);
            updateTabBarMoreHongDian();
        },
        {});
}

void SetupManager::forgetUser() {
    ++signOuts_;
    isHadSystemNoticeUpdate = false;
    UserDefaults::standard().remove(kNoticeUpdateKey);
    updateTabBarMoreHongDian();
}

bool SetupManager::isHadUpdate() const {
    return setupInfoData && compareVersions(BundleInfo::shortVersion(), setupInfoData->AppLastVersion) < 0;
}

bool SetupManager::isHadHongDianOfTabBar() const {
    const auto& defaults = UserDefaults::standard();
    return defaults.boolValue(kNoticeUpdateKey) || defaults.boolValue(kVersionUpdateKey);
}

void SetupManager::updateTabBarMoreHongDian() {
    TabBarMarks* marks = tabBarMarks_.get();
    if (!marks) {
        return;
    }
    if (isHadHongDianOfTabBar()) {
        marks->addRedDotForUserCenter();
    } else {
        marks->cancelRedDotForUserCenter();
    }
}

void SetupManager::updatePendingMessageHongDianWithNumbert(qint64 count) {
    TabBarMarks* marks = tabBarMarks_.get();
    if (!marks) {
        return;
    }
    if (count != 0) {
        marks->addRedDotForPendingMessageWithNum(count);
    } else {
        marks->cancelRedDotForPendingMessage();
    }
}

void SetupManager::pressUpdate(ForceUpdateController*) {
    if (setupInfoData) {
        openUpdateAddress(setupInfoData->AppUpaddress);
    }
}

int SetupManager::compareVersions(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit()) ++endA;
            while (endB < b.size() && b.at(endB).isDigit()) ++endB;
            QStringView runA = QStringView(a).mid(i, endA - i);
            QStringView runB = QStringView(b).mid(j, endB - j);
            while (runA.size() > 1 && runA.front() == u'0') runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == u'0') runB = runB.mid(1);
            if (runA.size() != runB.size()) {
                return runA.size() < runB.size() ? -1 : 1;
            }
            if (const int order = runA.compare(runB); order != 0) {
                return order < 0 ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j)) {
            return a.at(i) < b.at(j) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool SetupManager::openUpdateAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty()) {
        qWarning("SetupManager: update address refused (not http or https)");
        return false;
    }
    return QDesktopServices::openUrl(url);
}
