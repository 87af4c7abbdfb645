#pragma once

#include "data/net/MUserInfo.h"

#include <QString>

#include <memory>
#include <optional>

class CustomerBookUIData;

// The session: who is signed in, the per-user directory and the customer book's update time.
// The session itself is not held in memory: each call reads the stored record anew.
class UserInfo {
public:
    // The process-wide instance, which can hold the customer book's lists (main thread).
    static UserInfo& shareInstance();
    std::shared_ptr<CustomerBookUIData> uidata() const { return uidata_; }
    void setUidata(std::shared_ptr<CustomerBookUIData> uidata) { uidata_ = std::move(uidata); }

    static std::optional<MUserInfo> User();
    // Signs in with the given record, or out with nothing.
    static void setUser(const std::optional<MUserInfo>& user);
    static bool isLogin();
    // The signed-in salesperson's id, 0 when nobody is signed in (what the server reads as no one).
    static qint64 signedInUserId();
    // Lists block touches while they load.
    static bool isSingleOperation() { return true; }

    // The customer book counts as downloaded once a server time has been stored for the phone.
    static bool isCustomerBookHadDownload();
    // The stored time as "yyyy-MM-dd HH:mm:ss" in the device's time zone (1970 when none).
    static QString getLastUpdateTime();
    // The stored time in milliseconds; nothing when none is stored.
    static std::optional<qint64> lastUpdateTimeMilliseconds();
    static void setLastUpdateTime(qint64 milliseconds);
    static void resetLastUpdateTime();

    static constexpr int kMaxPhoneDigits = 20;

    // The documents directory joined with the signed-in user's phone number. The phone comes
    // from the server, so only a text of 1 to kMaxPhoneDigits digits names a directory; anything
    // else gives an empty path (and no directory is made).
    static QString UserDirectory();
    // Makes the directory, readable by this system user only (0700).
    static bool createUserDirectory();

private:
    UserInfo() = default;

    std::shared_ptr<CustomerBookUIData> uidata_;
};
