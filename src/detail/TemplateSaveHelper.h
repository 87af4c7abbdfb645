#pragma once

#include <QJsonObject>

// Takes over the template list of a sign-in reply, after the new user has been stored: the SMS
// templates (type 2) replace the template file as a whole, in the server's order (a list
// without any leaves the file as it is); the last welcome message (type 3) is stored, and
// without one the stored welcome message is cleared; other types are dropped. Records without
// a text or an id are dropped too, so every entry written holds both.
class TemplateSaveHelper {
public:
    static constexpr int kSmsTemplate = 2;
    static constexpr int kWelcomeMessage = 3;

    // `userInfo`: the "UserInfo" dictionary of the reply.
    static void saveTemplatesWithDic(const QJsonObject& userInfo);
};
