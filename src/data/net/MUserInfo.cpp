/*
 * Ties the salesperson's members to the capitalised keys of the JSON form, through one table built
 * on first use, and makes the profile editor's partial copy.
 */
#include "data/net/MUserInfo.h"

const MUserInfo::KeyMap& MUserInfo::keyMap() {
    static const KeyMap map{
        {"userId", &MUserInfo::userId, "Id"},
        {"userName", &MUserInfo::userName, "Name"},
        {"sex", &MUserInfo::sex, "Sex"},
        {"userPhone", &MUserInfo::userPhone, "Phone"},
        {"userPhoto", &MUserInfo::userPhoto, "PhotoUrl"},
        {"position", &MUserInfo::position, "Position"},
        {"company", &MUserInfo::company, "Company"},
        {"companySimple", &MUserInfo::companySimple, "CompanySimple"},
        {"appSettings", &MUserInfo::appSettings, "AppSettings"},
        {"userToken", &MUserInfo::userToken, "UserToken"},
        {"address", &MUserInfo::address, "Address"},
        {"companyID", &MUserInfo::companyID, "CompanyID"},
        {"salesTemplateList", &MUserInfo::salesTemplateList, "SalesTemplateList"},
    };
    return map;
}

// The members are copied one by one, so address, companyID, salesTemplateList, userPhotoImage and
// userPwd keep their defaults in the copy. A member added to the class stays out of it until it
// gets a line here.
MUserInfo MUserInfo::userWithUser(const MUserInfo& user) {
    MUserInfo copy;
    copy.userId = user.userId;
    copy.userName = user.userName;
    copy.userPhone = user.userPhone;
    copy.userPhoto = user.userPhoto;
    copy.position = user.position;
    copy.company = user.company;
    copy.sex = user.sex;
    copy.companySimple = user.companySimple;
    copy.appSettings = user.appSettings;
    copy.userToken = user.userToken;
    return copy;
}
