#pragma once

#include "platform/ui/ModalProgressView.h"
#include "shell/log/LogFiles.h"
#include "shell/log/LogUploadEntries.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class View;

// Operation records in plain-text files, one file per UTC day in the "Logs" folder of the
// documents directory (shared by every user of the device), and their upload on request.
//
// Writing may happen on any thread. The upload runs on the main thread: it takes the signed-in
// user once, builds its entries on the background pool, and sends them in groups of 100 one
// after the other under a modal progress overlay, which ends with a checkmark and the server's
// message or a cross and the reason. One upload at a time.
class Logger : public QObject {
    Q_OBJECT
public:
    // How long a finished upload waits before its overlay turns to the checkmark or cross, and
    // how long that shows before the overlay fades.
    struct Delays {
        double close = 1.0;
        double dismiss = 1.5;
    };
    enum class UploadStart { Started, AlreadyRunning, NoUser };

    static const QString kAlreadyUploadingText;
    static const QString kNoUserText;
    static const QString kUserChangedText;

    static Logger* shareInstance();
    Logger();
    explicit Logger(Delays delays);

    // The bundle identifier, read once per process.
    static QString applicationName();
    static QString logFileDir();
    static LogFiles logFiles();

    // Appends `text` and a line feed to the file of the current UTC day, creating the folder
    // and file when missing. Lines of different threads never interleave; a line whose file
    // can't be opened is lost.
    void log(const QString& text);
    // A record of the caller's type and texts, stamped with the local time and network type now.
    void logOperateType(int type, const QString& source, const QString& info, const QString& remark);
    // Writes the record of the keys "LogTime", "OperateType", "Source", "Info", "NetType", "Remark".
    void logParam(const QVariantMap& param);
    // Deletes the files dated before the oldest day kept (today and the nine days before).
    void deleteOldFile();

    // Starts the upload with its overlay over `hostView` (the key window when null). Refused,
    // with a prompt saying why, while another upload runs or when nobody is signed in.
    UploadStart uploadLoggerEx(View* hostView);
    bool isUploading() const { return uploading_; }

    // The state of the running (or last) upload.
    ModalProgressView* progressView() const { return progressView_; }
    const QList<QVariantList>& uploadArray() const { return uploadArray_; }
    qint64 uploadIndex() const { return uploadIndex_; }
    double uploadProgress() const { return uploadProgress_; }

Q_SIGNALS:
    // The overlay shows the outcome: the server's message, or why the upload stopped.
    void uploadEnded(bool succeeded, const QString& message);

private:
    void groupsComposed(QList<QVariantList> groups);
    void sendCurrentGroup();
    void groupSent(const QString& message);
    void uploadNextGroup();
    bool uploaderStillSignedIn() const;
    void closeProgressViewSuccess(const QString& message);
    void closeProgressViewFailed(const QString& message);
    void closeProgressView(bool succeeded, const QString& message);

    Delays delays_;
    QMutex fileMutex_;
    QPointer<ModalProgressView> progressView_;
    QList<QVariantList> uploadArray_;
    qint64 uploadIndex_ = 0;
    double uploadProgress_ = 0;
    bool uploading_ = false;
    LogUploadEntries::Account uploader_;
};
