#pragma once

#include "data/json/BaseData.h"

#include <QString>

// The customer chosen in the reminder editor. The note name, when set, is shown instead of
// the name. From JSON: the contact time arrives in milliseconds and is held in seconds.
class MCustomer : public BaseData<MCustomer> {
public:
    qint64 cId = 0;
    QString cName;
    QString cNoteName;
    QString cPhone;
    QString cPhoto;
    QString cLocation;
    QString cSpec;
    bool hasIm = false;
    qint64 contactnum = 0;
    qint64 contacttime = 0; // seconds since 1970
    QString will;
    bool isMain = false;

    QString shortPY;
    QString fullPY;
    QString firstletter;
    QString nShortPY;
    QString nFullPY;
    qint64 theOfflineContactedID = 0;

    static const KeyMap& keyMap();

    QString showName() const;
};
