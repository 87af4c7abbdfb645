#pragma once

#include "data/net/MUserInfo.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The salesperson's SMS templates kept on the device: one XML property list per user,
// "messageFor<user id>.plist" in the signed-in user's directory, whose root dictionary holds
// the list under "messageArray". An entry is a dictionary with "id" (the server's template id,
// a number or a string of digits: read it with idOf) and "content" (the text). The file is
// read whole on every call and written whole and atomically on every change; the server is
// the source of truth, so change the file only after the server has confirmed the change.
// Main thread only.
class FileOperation {
public:
    static const QString kMessageArrayKey; // "messageArray"

    // The first SMS text offered before any template exists, introducing `user` (the signed-in
    // salesperson), the dealer, the phone and the address.
    static QString getInitMessages(const MUserInfo& user);

    // A template entry: {"id": id, "content": content}.
    static QVariantMap entry(const QVariant& id, const QString& content);
    // The integer id of an entry, whether stored as a number or as digits; 0 when neither.
    static qint64 idOf(const QVariantMap& entry);
    // The position of the first entry of `messages` holding `id`; -1 when none does.
    static int indexOfId(const QVariantList& messages, qint64 id);

    // The signed-in user's templates in list order; empty when the file is missing or
    // unreadable, or nobody is signed in.
    static QVariantList loadMessages();
    // Replaces the file with `messages`, making the user's directory when needed; false when it
    // could not be written.
    static bool saveMessages(const QVariantList& messages);
    // Appends `entry` (a missing file starts a new list).
    static bool addMessage(const QVariantMap& entry);
    // Replace or delete the entry at `index` (0-based, as loadMessages lists them); an index
    // outside the list changes nothing and answers false.
    static bool replaceMessageForIndex(int index, const QVariantMap& entry);
    static bool deleteMessageForIndex(int index);

    // The file of the signed-in user; empty when nobody is signed in.
    static QString templateFilePath();
};
