#pragma once

#include "log/LogFiles.h"
#include "log/LogUploadEntries.h"
#include "platform/foundation/ClockSchedule.h"
#include "platform/ui/ModalProgressView.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <optional>

class View;

// Operation records in plain-text files, one file per UTC day in the "Logs" folder of the
// documents directory (shared by every user of the device), and their upload on request.
//
// Writing may happen on any thread. The upload runs on the main thread: it takes the signed-in
// user once, builds its entries on the background pool, and sends them in groups of 100 one
// after the other under a modal progress overlay, which ends with a checkmark and the server's
// message or a cross and the reason. One upload at a time.
//
// Systems older than version 7 show the same upload with prompts instead of the overlay. The
// single-request upload sends every entry at once and then plays a progress overlay through a
// fixed schedule (timed by the Clock) before its checkmark.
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
    static const QString kSingleUploadWaitText;
    static const QString kGroupUploadWaitText;
    static const QString kSingleUploadDoneText;
    // How long the outcome prompts of the prompt-shown uploads stay.
    static constexpr double kGroupOutcomeSeconds = 2.0;
    static constexpr double kSingleOutcomeSeconds = 5.0;

    static Logger* shareInstance();
    Logger();
    explicit Logger(Delays delays);

    // The bundle identifier, read once per process.
    static QString applicationName();
    static QString logFileDir();
    static LogFiles logFiles();
    // Today's file (by the current UTC day), its path, and its creation under the clash rule.
    static QString logFileName();
    static QString logFilePath();
    static QString createFilePath();
    static bool fileExit(const QString& path);
    // Today's local day, "yyyy-MM-dd", and as [year, month, day] (the day the oldest day kept
    // is counted back from).
    static QString getCurDayString();
    static std::array<qint64, 3> getLimitDate();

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

    // The operation type of the records of refusals; 6 and 7 are the upload's own entries.
    static constexpr int kRefusalOperateType = 8;
    // From now on every refusal written to RefusalLog, on any thread, becomes a record of this
    // log: the refusing part as its source, the reason as its info. For the shared logger,
    // which lives as long as the process.
    void keepRefusals();

    // Starts the group upload: under its overlay over `hostView` (the key window when null), or
    // with prompts on a system older than version 7. Every upload is refused, with a prompt
    // saying why, while another one runs or when nobody is signed in.
    UploadStart uploadLoggerEx(View* hostView);
    // The group upload under the overlay, and the same shown with prompts.
    UploadStart uploadLoggerEx7Up(View* hostView);
    UploadStart uploadLoggerEx7Down(View* hostView);
    // Every entry in one request under a waiting prompt; on success the overlay plays its
    // schedule over `hostView` (below system version 7, the reply's message shows instead).
    UploadStart uploadLogger(View* hostView);
    bool isUploading() const { return uploading_; }
    // The schedule the single-request upload's overlay is playing, while it plays.
    ClockSchedule* progressSimulation() const { return simulation_; }

    // The log lines of the files in range as one text, file after file; the device
    // description of the signed-in user's phone.
    static QString composeLogsString();
    static QVariantMap composeDeviceInfoDic();

    // Left from an older upload format: no text, no queue text, no file number, no checks.
    static QString composeUploadString() { return QString(); }
    static std::optional<QString> composeOfflineQueueInfoString() { return std::nullopt; }
    static qint64 logFileNumber(const QString& /*fileName*/) { return 0; }
    static void testFileNameDaysCompare() {}
    static void testGetDaysFromFileName() {}

    // The state of the running (or last) upload.
    ModalProgressView* progressView() const { return progressView_; }
    const QList<QVariantList>& uploadArray() const { return uploadArray_; }
    qint64 uploadIndex() const { return uploadIndex_; }
    double uploadProgress() const { return uploadProgress_; }

Q_SIGNALS:
    // The overlay shows the outcome: the server's message, or why the upload stopped.
    void uploadEnded(bool succeeded, const QString& message);

private:
    enum class Presentation { Overlay, Prompts };

    UploadStart beginUpload();
    void composeEntries(std::function<void(const QVariantList&)> done);
    void showOverlay(View* hostView);
    void singleUploadSent(View* hostView, const QString& message);
    void singleUploadFailed(const QString& message);
    void simulateProgressView();
    void uploadFinished();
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
    QPointer<ClockSchedule> simulation_;
    Presentation presentation_ = Presentation::Overlay;
    QList<QVariantList> uploadArray_;
    qint64 uploadIndex_ = 0;
    double uploadProgress_ = 0;
    bool uploading_ = false;
    LogUploadEntries::Account uploader_;
};
