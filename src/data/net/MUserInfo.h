#pragma once

#include "data/json/BaseData.h"
#include "detail/SalesTemplateListItem.h"

#include <QImage>

// The signed-in salesperson, as the sign-in reply's "UserInfo" object gives it and as the
// session stores it. Every field may be absent.
class MUserInfo : public BaseData<MUserInfo> {
public:
    std::optional<qint64> userId;
    QString userName;
    std::optional<qint64> sex; // 1 male, 2 female
    QString userPhone;
    QString userPhoto;
    QString position;
    QString company;
    QString companySimple;
    QString appSettings;
    QString userToken;
    QString address;
    std::optional<qint64> companyID;
    QList<SalesTemplateListItem> salesTemplateList;
    QImage userPhotoImage; // picked while the profile is edited; never stored or sent
    // In memory only: neither the session store nor the JSON mapping ever reads or writes it.
    QString userPwd;

    static const KeyMap& keyMap();

    // The working copy the profile editor changes: identity, names, photo, token and settings.
    static MUserInfo userWithUser(const MUserInfo& user);
};
