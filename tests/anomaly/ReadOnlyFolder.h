#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Makes a folder read-only for as long as it lives: nothing can be created in it, so SQLite
// can neither make a database file nor the journal a write needs. The owner's write bit is
// taken away; a superuser passes over mode bits, so for one the folder is also marked
// immutable, which binds it too. `holds()` says whether the folder really refuses new files.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(QString path) : path_(std::move(path)) {
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::geteuid() == 0) {
            immutable_ = setImmutable(true);
        }
    }
    ~ReadOnlyFolder() {
        if (immutable_) {
            setImmutable(false);
        }
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool holds() const {
        QFile probe(path_ + QStringLiteral("/.probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            return false;
        }
        return true;
    }

private:
    bool setImmutable(bool on) const {
        const int folder = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
        if (folder < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(folder);
        return done;
    }

    QString path_;
    bool immutable_ = false;
};
