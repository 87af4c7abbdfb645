#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;
class Timer;

// Stands in for the phone's remote-notification service: registering hands back, later on
// the main thread, a device token that stays the same for this machine and app; remote
// payloads reach the app through its delivery hook.
//
// The hook is a local socket: each line a peer writes is one payload, a JSON object, handed
// to the app as arrived while it runs; a line "opened <payload>" is one the user opened from
// outside the app. Lines of any other form are dropped. `zelvaro --push '<payload>'` (or
// `--push-opened`) writes one line to the running app.
//
// Any local program may reach the hook, so what it takes is bounded: a peer whose line grows
// past kMaxLineBytes and one that stays silent for kIdleSeconds are disconnected. When
// kMaxConnections peers are connected, a new one takes the place of a peer that has been
// silent for kQuietSeconds, so idle peers cannot keep a push out; with no such peer the new
// one is disconnected. Only a payload counts as a peer speaking: empty lines, lines of any
// other form and bytes short of a line's end leave it as silent as it was. Each drop is
// logged with why.
class PushService {
public:
    using RemoteHandler = std::function<void(const QJsonObject& payload, bool opened)>;

    static constexpr const char* kDefaultHookName = "zelvaro-push";
    // A payload is a few hundred bytes of JSON; a line far past that is no payload, and the
    // socket never holds more than this much of it.
    static constexpr qint64 kMaxLineBytes = 64 * 1024;
    // `--push` connects, writes and leaves at once; a few may overlap, never many.
    static constexpr int kMaxConnections = 8;
    // `--push` writes its line right after connecting; a silent peer only holds a place.
    static constexpr double kIdleSeconds = 10;
    // `--push` has written its line within a few milliseconds of connecting; a peer silent
    // this long while the hook is full is no push under way and gives its place up.
    static constexpr double kQuietSeconds = 2;

    static PushService& sharedInstance();

    // `didRegister` runs on the main thread unless `context` is gone by then.
    void registerForRemoteNotifications(QObject* context,
                                        std::function<void(const QString& token)> didRegister);
    int registrationCount() const { return registrations_; }

    // 64 lower-case hexadecimal digits derived from the machine and the app's identifier.
    static QString deviceToken();

    // Where payloads go; while `context` lives (one receiver at a time).
    void setRemoteNotificationHandler(QObject* context, RemoteHandler handler);
    // Hands a payload to the receiver, as the system would.
    void deliverRemoteNotification(const QJsonObject& payload, bool opened);

    // Opens the hook under `name`; false when it cannot listen. Main thread only.
    bool listen(const QString& name);
    void stopListening();
    // One line to the hook of a running app; false when none listens under `name`.
    static bool send(const QString& name, const QByteArray& payload, bool opened);
    // Peers connected to the hook now.
    int connectionCount() const { return int(peers_.size()); }

private:
    PushService() = default;
    void accept(QLocalSocket* socket);
    // A peer's timers, both started again each time it speaks.
    struct Peer {
        Timer* quiet = nullptr; // runs while the peer has spoken lately
        Timer* idle = nullptr;  // drops the peer when it runs out
    };

    void readLines(QLocalSocket* socket);
    // Hands `line` to the receiver when it is a payload; true when it was one.
    bool deliverLine(const QByteArray& line);
    // Drops a peer that has not spoken for kQuietSeconds; false when every peer has spoken since.
    bool dropQuietPeer();
    void drop(QLocalSocket* socket, const QString& why);

    int registrations_ = 0;
    QPointer<QObject> handlerContext_;
    RemoteHandler handler_;
    QLocalServer* server_ = nullptr;
    QHash<QLocalSocket*, Peer> peers_;
};
