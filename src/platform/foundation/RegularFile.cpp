#include "platform/foundation/RegularFile.h"

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// Opens without blocking (a FIFO answers at once instead of waiting for its other end), then
// keeps the file only when the opened thing itself is a regular file within `maxBytes`.
std::unique_ptr<QFile> openChecked(const QString& path, int flags, QIODevice::OpenMode mode, qint64 maxBytes) {
    if (path.isEmpty()) {
        return nullptr;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

} // namespace

bool isRegular(const QString& path) {
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    return !path.isEmpty() && ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unique_ptr<QFile> open(const QString& path, qint64 maxBytes) {
    return openChecked(path, O_RDONLY, QIODevice::ReadOnly, maxBytes);
}

std::optional<QByteArray> read(const QString& path, qint64 maxBytes) {
    const std::unique_ptr<QFile> file = open(path, maxBytes);
    if (!file) {
        return std::nullopt;
    }
    // The file may grow after the check: read one byte past the bound to see it.
    QByteArray content = file->read(maxBytes + 1);
    if (content.size() > maxBytes) {
        return std::nullopt;
    }
    return content;
}

std::optional<QList<QByteArray>> readLines(const QString& path, qint64 maxBytes, qsizetype maxLineBytes) {
    const std::optional<QByteArray> content = read(path, maxBytes);
    if (!content) {
        return std::nullopt;
    }
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < content->size()) {
        qsizetype end = content->indexOf('\n', start);
        if (end < 0) {
            end = content->size();
        }
        qsizetype length = std::min(end - start, maxLineBytes);
        if (length > 0 && length == end - start && content->at(start + length - 1) == '\r') {
            --length;
        }
        lines.append(content->mid(start, length));
        start = end + 1;
    }
    return lines;
}

std::unique_ptr<QFile> openToAppend(const QString& path) {
    return openChecked(path, O_WRONLY | O_APPEND, QIODevice::WriteOnly | QIODevice::Append,
                       std::numeric_limits<qint64>::max());
}

} // namespace RegularFile
