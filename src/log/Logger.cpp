/*
 * Writes log lines to the daily file, deletes files past their keeping time, and uploads the rest
 * with progress shown to the user. One mutex covers appending and deleting. An upload starts in
 * beginUpload, which fixes the account and raises uploading_; composeEntries then reads files and
 * queue in the background and returns to the main thread. From there the entries go out as one
 * request, or group after group with each waiting for the answer to the one before. Every started
 * upload has to end in uploadFinished, since a new one is refused until then.
 */
#include "log/Logger.h"

#include "data/store/DBHelper.h"
#include "data/store/ContactQueueDB.h"
#include "platform/foundation/MainThreadInstance.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RefusalLog.h"
#include "platform/foundation/RegularFile.h"
#include "platform/ui/Window.h"
#include "util/DeviceInfo.h"
#include "log/LogLine.h"
#include "kit/widgets/ZRPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

constexpr double kRefusalSeconds = 2.0;

void showRefusal(const QString& text) { ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kRefusalSeconds, text); }

// The system's version as a number ("12", "22.04"); nothing when it does not start with one.
std::optional<double> systemVersionNumber() {
    // Only the first two parts of a version count: "10.15.7" is read as 10.15.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\d+(\\.\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(DeviceInfo::systemVersion().trimmed());
    return match.hasMatch() ? std::optional<double>(match.captured().toDouble()) : std::nullopt;
}

// Systems whose version can't be read take the paths of the current ones.
bool isSystemBefore7() {
    const std::optional<double> version = systemVersionNumber();
    return version && *version < 7;
}

// Not the same test as isSystemBefore7: version 6.1 is before 7 but not 6 or lower, so it gets
// prompts for a grouped upload and the overlay after a single one.
bool isSystem6OrLower() {
    const std::optional<double> version = systemVersionNumber();
    return version && *version <= 6;
}

} // namespace

const QString Logger::kAlreadyUploadingText = QStringLiteral("日志正在上传，请稍候");
const QString Logger::kNoUserText = QStringLiteral("请登录后再上传日志");
const QString Logger::kUserChangedText = QStringLiteral("登录用户已变更，日志上传已停止");
const QString Logger::kSingleUploadWaitText = QStringLiteral("上传日志中..");
const QString Logger::kGroupUploadWaitText = QStringLiteral("上传中..");
const QString Logger::kSingleUploadDoneText = QStringLiteral("日志上传成功");

Logger* Logger::shareInstance() { return mainThreadInstance<Logger>(); }

Logger::Logger() = default;

// The delays set how long closeProgressView waits before it shows the outcome on the overlay, and
// then before it takes the overlay away.
Logger::Logger(Delays delays) : delays_(delays) {}

QString Logger::applicationName() {
    static const QString name = BundleInfo::identifier();
    return name;
}

QString Logger::logFileDir() { return QDir(Paths::documentsDirectory()).filePath(QStringLiteral("Logs")); }

LogFiles Logger::logFiles() { return LogFiles(logFileDir(), applicationName()); }

QString Logger::logFileName() { return logFiles().logFileName(Clock::now()); }

QString Logger::logFilePath() { return logFiles().logFilePath(Clock::now()); }

QString Logger::createFilePath() {
    const LogFiles files = logFiles();
    // The folder has to come first, because opening a file for writing does not create the folders
    // above it.
    files.createDir();
    return files.createFilePath(files.logFileName(Clock::now()));
}

bool Logger::fileExit(const QString& path) { return QFileInfo::exists(path); }

// The day in the clock's own time zone; it can differ from the UTC day in logFileName around
// midnight.
QString Logger::getCurDayString() { return LogFiles::dayString(Clock::now().date()); }

// Gives today as year, month and day. The oldest day kept comes from LogFiles::getLimitDateString.
std::array<qint64, 3> Logger::getLimitDate() {
    const QDate today = Clock::now().date();
    return {today.year(), today.month(), today.day()};
}

void Logger::log(const QString& text) {
    // The lock spans check, creation and append. Without it two threads could both find the day's
    // file missing, and the second would create a clash-numbered file beside the first.
    QMutexLocker lock(&fileMutex_);
    // One moment serves the path and the creation; two readings of the clock could fall on either
    // side of UTC midnight and create a file other than the one opened below.
    const QDateTime now = Clock::now();
    const LogFiles files = logFiles();
    const QString path = files.logFilePath(now);
    if (!fileExit(path)) {
        files.createDir();
        files.createFilePath(files.logFileName(now));
    }
    // Only a regular file takes lines: opening a FIFO in its place would wait for a reader.
    if (const std::unique_ptr<QFile> file = RegularFile::openToAppend(path)) {
        file->write((text + u'\n').toUtf8());
    }
}

void Logger::logOperateType(int type, const QString& source, const QString& info, const QString& remark) {
    logParam({{"LogTime", LogUploadEntries::logTime(Clock::now())},
              {"OperateType", type},
              {"Source", source},
              {"Info", info},
              {"NetType", ZRHttpClient::nettype()},
              {"Remark", remark}});
}

void Logger::logParam(const QVariantMap& param) { log(LogLine::format(param)); }

// The handler holds this object by plain pointer, so the logger must live for as long as the
// handler is installed.
void Logger::keepRefusals() {
    RefusalLog::install([this](const QString& source, const QString& reason) {
        logOperateType(kRefusalOperateType, source, reason, QString());
    });
}

void Logger::deleteOldFile() {
    // Shares the mutex with log, so no file is removed between the check for it and the append.
    QMutexLocker lock(&fileMutex_);
    const LogFiles files = logFiles();
    const QString limit = LogFiles::getLimitDateString(Clock::now().date());
    for (const QString& path : files.sortedLogFileInfos(files.unsortedLogFilePaths())) {
        // Strictly before the limit: on 2015-06-10 a file of 2015-05-31 goes and one of 2015-06-01
        // stays. The listing holds only names that carry a day, so the day can be read without a
        // test.
        if (LogFiles::DayStringIsBeFore(*files.getDaysFromFileName(path), limit)) {
            QFile::remove(path);
        }
    }
}

QString Logger::composeLogsString() { return LogUploadEntries::composeLogsString(logFiles(), Clock::now().date()); }

QVariantMap Logger::composeDeviceInfoDic() {
    const std::optional<MUserInfo> user = UserInfo::User();
    return LogUploadEntries::composeDeviceInfoDic(user ? user->userPhone : QString());
}

Logger::UploadStart Logger::uploadLoggerEx(View* hostView) {
    return isSystemBefore7() ? uploadLoggerEx7Down(hostView) : uploadLoggerEx7Up(hostView);
}

// Sends the entries in groups and shows progress on an overlay. Nothing is touched unless
// beginUpload answers Started, as otherwise the presentation and overlay may belong to an upload
// still running.
Logger::UploadStart Logger::uploadLoggerEx7Up(View* hostView) {
    const UploadStart start = beginUpload();
    if (start == UploadStart::Started) {
        presentation_ = Presentation::Overlay;
        showOverlay(hostView);
        composeEntries([this](const QVariantList& entries) { groupsComposed(LogUploadEntries::groups(entries)); });
    }
    return start;
}

Logger::UploadStart Logger::uploadLoggerEx7Down(View* /*hostView*/) {
    const UploadStart start = beginUpload();
    if (start == UploadStart::Started) {
        // closeProgressView reads this when the upload ends, so it must be set before any answer
        // can arrive.
        presentation_ = Presentation::Prompts;
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kGroupUploadWaitText);
        composeEntries([this](const QVariantList& entries) { groupsComposed(LogUploadEntries::groups(entries)); });
    }
    return start;
}

// Sends all entries in one request. It has its own endings, singleUploadSent and
// singleUploadFailed, and does not pass through closeProgressView.
Logger::UploadStart Logger::uploadLogger(View* hostView) {
    const UploadStart start = beginUpload();
    if (start != UploadStart::Started) {
        return start;
    }
    presentation_ = Presentation::Prompts;
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kSingleUploadWaitText);
    // The view may be destroyed while the entries are read or sent. The pointer then turns null,
    // and showOverlay falls back to the key window.
    QPointer<View> host(hostView);
    composeEntries([this, host](const QVariantList& entries) {
        uploadArray_ = {entries};
        // Reading the entries takes time, so the user may have changed since beginUpload took the
        // account.
        if (!uploaderStillSignedIn()) {
            singleUploadFailed(kUserChangedText);
            return;
        }
        RKSHttpRequestLogin::postUpLoadWithInfo(
            LogUploadEntries::composeUploadObject(uploader_, entries),
            guarded(this, [this, host](const MResponseObj& response) { singleUploadSent(host, response.message); }),
            guarded(this, [this](const QString& message) { singleUploadFailed(message); }));
    });
    return start;
}

Logger::UploadStart Logger::beginUpload() {
    // Tested before anything is reset, so a second start leaves the running upload's groups, index
    // and overlay alone.
    if (uploading_) {
        showRefusal(kAlreadyUploadingText);
        return UploadStart::AlreadyRunning;
    }
    const std::optional<MUserInfo> user = UserInfo::User();
    if (!user || !user->userId) {
        showRefusal(kNoUserText);
        return UploadStart::NoUser;
    }
    // The account is copied once, and every request of this upload uses the copy. A missing
    // company counts as 0, here and in uploaderStillSignedIn alike, so that its absence alone is
    // no change of user.
    uploader_ = {*user->userId, user->companyID.value_or(0), user->userPhone};
    uploading_ = true;
    uploadArray_.clear();
    uploadIndex_ = 0;
    uploadProgress_ = 0;
    progressView_ = nullptr;
    delete simulation_;
    return UploadStart::Started;
}

// Files and the queue are read on the background pool; the entries come back here.
void Logger::composeEntries(std::function<void(const QVariantList&)> done) {
    // What the background work needs is copied into locals first, so it reads no member of this
    // object while the main thread may change it. The one `now` also sets both the range of days
    // and the time of the made entries.
    const std::shared_ptr<ContactQueueDB> queue = DBHelper::sharedInstance()->contactQueueDB();
    const LogFiles files = logFiles();
    const QDateTime now = Clock::now();
    const LogUploadEntries::Account uploader = uploader_;
    auto composed = guarded(this, std::move(done));
    Dispatch::background([composed, queue, files, now, uploader] {
        QVariantList entries = LogUploadEntries::composeEntries(files, uploader, queue->getAllContactData(), now);
        Dispatch::main([composed, entries = std::move(entries)] { composed(entries); });
    });
}

void Logger::showOverlay(View* hostView) {
    View* host = hostView ? hostView : Window::keyWindow();
    // With neither a host view nor a key window there is no overlay. The upload still runs, which
    // is why each later use tests progressView_.
    progressView_ = host ? new ModalProgressView(ModalProgressView::Mode::Determinate) : nullptr;
    if (progressView_) {
        progressView_->showInView(host, true);
    }
}

// The request has already succeeded here. Version 6 or lower shows the server's message and ends
// at once; other systems show the overlay and run through the simulated progress, which ends with
// a fixed text in place of that message.
void Logger::singleUploadSent(View* hostView, const QString& message) {
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
    if (isSystem6OrLower()) {
        if (!message.isEmpty()) {
            ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kSingleOutcomeSeconds, message);
        }
        Q_EMIT uploadEnded(true, message);
        uploadFinished();
        return;
    }
    showOverlay(hostView);
    simulateProgressView();
}

void Logger::singleUploadFailed(const QString& message) {
    // The waiting text has the same prompt type as the outcome, and a type already queued is not
    // queued again. Hiding it first makes room for the outcome.
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
    if (!message.isEmpty()) {
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kSingleOutcomeSeconds, message);
    }
    // The signal goes out before uploadFinished, so a listener that starts an upload directly from
    // it is told that one is already running.
    Q_EMIT uploadEnded(false, message);
    uploadFinished();
}

// The single request has no groups to count, so the bar moves on a fixed schedule.
void Logger::simulateProgressView() {
    // Makes one step of the schedule. The inner function copies the value, so it stays usable
    // after this helper has gone out of scope.
    const auto progress = [this](double value) {
        return [this, value] {
            uploadProgress_ = value;
            if (progressView_) {
                progressView_->setProgress(value, true);
            }
        };
    };
    simulation_ = new ClockSchedule(
        {{0.5, progress(0.2)},
         {1.5, progress(0.3)},
         {1.2, progress(0.7)},
         {1.33, progress(1.0)},
         {1.0,
          [this] {
              if (progressView_) {
                  progressView_->setMode(ModalProgressView::Mode::Checkmark);
                  progressView_->setTitle(kSingleUploadDoneText);
              }
              // The end is announced with the checkmark, while uploading_ stays raised until the
              // last step has dismissed the overlay.
              Q_EMIT uploadEnded(true, kSingleUploadDoneText);
          }},
         {2.5,
          [this] {
              if (progressView_) {
                  progressView_->dismiss(true);
              }
              uploadFinished();
          }}},
        this);
    simulation_->start();
}

void Logger::uploadFinished() {
    uploading_ = false;
    if (simulation_) {
        // The last step of the schedule calls this method, so the schedule is still running;
        // deleting it directly would destroy it under its own call.
        simulation_->deleteLater();
    }
}

void Logger::groupsComposed(QList<QVariantList> groups) {
    uploadArray_ = std::move(groups);
    // beginUpload has set the index to 0, and the device entry guarantees a first group.
    sendCurrentGroup();
}

// The user's records go under the user's name only: once someone else is signed in, or nobody,
// the groups left are not sent.
bool Logger::uploaderStillSignedIn() const {
    const std::optional<MUserInfo> user = UserInfo::User();
    // User and company must both match: the same user under another company counts as changed. A
    // user without an id equals no uploader.
    return user && user->userId == uploader_.userId && user->companyID.value_or(0) == uploader_.dealerId;
}

void Logger::sendCurrentGroup() {
    // Checked anew for every group, so a change of user midway stops the rest; groups already sent
    // stay sent.
    if (!uploaderStillSignedIn()) {
        closeProgressViewFailed(kUserChangedText);
        return;
    }
    RKSHttpRequestLogin::postUpLoadWithInfo(
        LogUploadEntries::composeUploadObject(uploader_, uploadArray_.at(uploadIndex_)),
        guarded(this, [this](const MResponseObj& response) { groupSent(response.message); }),
        guarded(this, [this](const QString& message) { closeProgressViewFailed(message); }));
}

void Logger::groupSent(const QString& message) {
    // The share of groups answered: with three groups the bar goes to 1/3, 2/3 and 1. Without the
    // conversion to double, whole-number division would give 0 until the last group.
    uploadProgress_ = double(uploadIndex_ + 1) / double(uploadArray_.size());
    if (progressView_) {
        progressView_->setProgress(uploadProgress_, true);
    }
    if (uploadIndex_ + 1 >= uploadArray_.size()) {
        // Only the last group's message reaches the user and the signal; those of earlier groups
        // are dropped.
        closeProgressViewSuccess(message);
    } else {
        uploadNextGroup();
    }
}

void Logger::uploadNextGroup() {
    // groupSent calls this only when a further group exists, which keeps the index within
    // uploadArray_.
    ++uploadIndex_;
    sendCurrentGroup();
}

void Logger::closeProgressViewSuccess(const QString& message) { closeProgressView(true, message); }

void Logger::closeProgressViewFailed(const QString& message) { closeProgressView(false, message); }

void Logger::closeProgressView(bool succeeded, const QString& message) {
    // Prompts end the upload at once. The overlay ends it in two delayed steps: first the mark,
    // the message and the signal, then the dismissal. uploading_ stays raised through both, so no
    // new upload can replace progressView_ in between.
    if (presentation_ == Presentation::Prompts) {
        ZRPrompt& prompt = ZRPrompt::shareInstance();
        prompt.hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
        if (!message.isEmpty()) {
            prompt.showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kGroupOutcomeSeconds, message);
        }
        Q_EMIT uploadEnded(succeeded, message);
        uploadFinished();
        return;
    }
    Dispatch::after(delays_.close, this, [this, succeeded, message] {
        if (progressView_) {
            progressView_->setMode(succeeded ? ModalProgressView::Mode::Checkmark : ModalProgressView::Mode::Cross);
            progressView_->setTitle(message);
        }
        Q_EMIT uploadEnded(succeeded, message);
        Dispatch::after(delays_.dismiss, this, [this] {
            if (progressView_) {
                progressView_->dismiss(true);
            }
            uploadFinished();
        });
    });
}
