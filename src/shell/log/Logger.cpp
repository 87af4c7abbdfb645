#include "shell/log/Logger.h"

#include "data/store/DBHelper.h"
#include "data/store/ContactQueueDB.h"
#include "platform/foundation/MainThreadInstance.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Window.h"
#include "shell/log/LogLine.h"
#include "shell/widgets/ZRPrompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

constexpr double kRefusalSeconds = 2.0;

void showRefusal(const QString& text) { ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kRefusalSeconds, text); }

} // namespace

const QString Logger::kAlreadyUploadingText = QStringLiteral("日志正在上传，请稍候");
const QString Logger::kNoUserText = QStringLiteral("请登录后再上传日志");
const QString Logger::kUserChangedText = QStringLiteral("登录用户已变更，日志上传已停止");

Logger* Logger::shareInstance() { return mainThreadInstance<Logger>(); }

Logger::Logger() = default;

Logger::Logger(Delays delays) : delays_(delays) {}

QString Logger::applicationName() {
    static const QString name = BundleInfo::identifier();
    return name;
}

QString Logger::logFileDir() { return QDir(Paths::documentsDirectory()).filePath(QStringLiteral("Logs")); }

LogFiles Logger::logFiles() { return LogFiles(logFileDir(), applicationName()); }

void Logger::log(const QString& text) {
    QMutexLocker lock(&fileMutex_);
    const LogFiles files = logFiles();
    const QString path = files.logFilePath(Clock::now());
    if (!QFileInfo::exists(path)) {
        files.createDir();
        files.createFilePath(QFileInfo(path).fileName());
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write((text + u'\n').toUtf8());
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

void Logger::deleteOldFile() {
    QMutexLocker lock(&fileMutex_);
    const LogFiles files = logFiles();
    const QString limit = LogFiles::getLimitDateString(Clock::now().date());
    for (const QString& path : files.sortedLogFileInfos(files.unsortedLogFilePaths())) {
        if (*files.getDaysFromFileName(path) < limit) {
            QFile::remove(path);
        }
    }
}

Logger::UploadStart Logger::uploadLoggerEx(View* hostView) {
    if (uploading_) {
        showRefusal(kAlreadyUploadingText);
        return UploadStart::AlreadyRunning;
    }
    const std::optional<MUserInfo> user = UserInfo::User();
    if (!user || !user->userId) {
        showRefusal(kNoUserText);
        return UploadStart::NoUser;
    }
    uploader_ = {*user->userId, user->companyID.value_or(0), UserDefaultOperation::userPhone()};
    uploading_ = true;
    uploadArray_.clear();
    uploadIndex_ = 0;
    uploadProgress_ = 0;

    View* host = hostView ? hostView : Window::keyWindow();
    progressView_ = host ? new ModalProgressView(ModalProgressView::Mode::Determinate) : nullptr;
    if (progressView_) {
        progressView_->showInView(host, true);
    }

    // Files and the queue are read on the background pool; the groups come back here to be sent.
    const std::shared_ptr<ContactQueueDB> queue = DBHelper::sharedInstance()->contactQueueDB();
    const LogFiles files = logFiles();
    const QDateTime now = Clock::now();
    const LogUploadEntries::Account uploader = uploader_;
    auto composed = guarded(this, [this](QList<QVariantList> groups) { groupsComposed(std::move(groups)); });
    Dispatch::background([composed, queue, files, now, uploader] {
        QList<QVariantList> groups = LogUploadEntries::compose(files, uploader, queue->getAllContactData(), now);
        Dispatch::main([composed, groups = std::move(groups)]() mutable { composed(std::move(groups)); });
    });
    return UploadStart::Started;
}

void Logger::groupsComposed(QList<QVariantList> groups) {
    uploadArray_ = std::move(groups);
    sendCurrentGroup();
}

// The user's records go under the user's name only: once someone else is signed in, or nobody,
// the groups left are not sent.
bool Logger::uploaderStillSignedIn() const {
    const std::optional<MUserInfo> user = UserInfo::User();
    return user && user->userId == uploader_.userId && user->companyID.value_or(0) == uploader_.dealerId;
}

void Logger::sendCurrentGroup() {
    if (!uploaderStillSignedIn()) {
        closeProgressViewFailed(kUserChangedText);
        return;
    }
    const QVariantMap info{{"_appId", QStringLiteral("dealer")},
                           {"sid", uploader_.userId},
                           {"did", uploader_.dealerId},
                           {"data", uploadArray_.at(uploadIndex_)}};
    RKSHttpRequestLogin::postUpLoadWithInfo(
        info, guarded(this, [this](const MResponseObj& response) { groupSent(response.message); }),
        guarded(this, [this](const QString& message) { closeProgressViewFailed(message); }));
}

void Logger::groupSent(const QString& message) {
    uploadProgress_ = double(uploadIndex_ + 1) / double(uploadArray_.size());
    if (progressView_) {
        progressView_->setProgress(uploadProgress_, true);
    }
    if (uploadIndex_ + 1 >= uploadArray_.size()) {
        closeProgressViewSuccess(message);
    } else {
        uploadNextGroup();
    }
}

void Logger::uploadNextGroup() {
    ++uploadIndex_;
    sendCurrentGroup();
}

void Logger::closeProgressViewSuccess(const QString& message) { closeProgressView(true, message); }

void Logger::closeProgressViewFailed(const QString& message) { closeProgressView(false, message); }

void Logger::closeProgressView(bool succeeded, const QString& message) {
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
            uploading_ = false;
        });
    });
}
