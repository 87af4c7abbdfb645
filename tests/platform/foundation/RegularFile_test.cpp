#include "platform/foundation/RegularFile.h"

#include "support/BlockingFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hostile things at the names a reader is given, each beside a plain file.
struct Folder {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    Folder() {
        write(path("plain"), "one\r\ntwo\n\nthree");
        EXPECT_TRUE(BlockingFiles::makeFifo(path("fifo")));
        EXPECT_TRUE(BlockingFiles::makeLink(path("fifo"), path("link-to-fifo")));
        EXPECT_TRUE(BlockingFiles::makeLink(QStringLiteral("/dev/zero"), path("link-to-zero")));
        EXPECT_TRUE(BlockingFiles::makeLink(path("plain"), path("link-to-plain")));
        EXPECT_TRUE(QDir().mkdir(path("folder.png")));
        QFile sparse(path("sparse"));
        EXPECT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(100 * 1024 * 1024));
    }
    QStringList fifos() const { return {path("fifo")}; }
};

} // namespace

TEST(RegularFile, OpensOnlyRegularFilesWithinTheBoundAndNeverBlocks) {
    const Folder folder;
    const struct {
        const char* name;
        bool regular;
        bool read;
    } cases[] = {
        {"plain", true, true},
        {"link-to-plain", true, true},
        {"fifo", false, false},
        {"link-to-fifo", false, false},
        {"link-to-zero", false, false},
        {"folder.png", false, false},
        {"missing", false, false},
        // A regular file, but far past the bound: refused before a byte is read.
        {"sparse", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.path(c.name);
        EXPECT_EQ(RegularFile::isRegular(path), c.regular);
        bool opened = false;
        bool read = false;
        bool lines = false;
        bool appended = false;
        ASSERT_TRUE(BlockingFiles::returnsUnaided(
            [&] {
                opened = RegularFile::open(path, 1024) != nullptr;
                read = RegularFile::read(path, 1024).has_value();
                lines = RegularFile::readLines(path, 1024, 16).has_value();
                appended = RegularFile::openToAppend(path) != nullptr;
            },
            folder.fifos()));
        EXPECT_EQ(opened, c.read);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(lines, c.read);
        EXPECT_EQ(appended, c.regular);
    }
    EXPECT_EQ(RegularFile::read(folder.path("plain"), 1024), QByteArray("one\r\ntwo\n\nthree"));
}

TEST(RegularFile, LinesComeWithoutTheirEndsAndCutAtTheirBound) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lines");
    write(path, "short\r\n" + QByteArray(100, 'x') + "\n\nlast");
    const std::optional<QList<QByteArray>> lines = RegularFile::readLines(path, 1024, 8);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QList<QByteArray>{"short", "xxxxxxxx", "", "last"}));
}

// A file may hold more when it is read than its check saw: one written to in between, or one of
// the kernel's, whose stated size is 0 whatever it holds. Such a file, a process's status, is
// past a small bound only at its read: the read is refused, not handed back whole.
TEST(RegularFile, AFileFoundPastItsBoundAtTheReadIsRefused) {
    const QString grown = QStringLiteral("/proc/self/status");
    ASSERT_TRUE(RegularFile::isRegular(grown));
    ASSERT_EQ(QFileInfo(grown).size(), 0) << "its check sees no bytes";
    const std::optional<QByteArray> whole = RegularFile::read(grown, 1024 * 1024);
    ASSERT_TRUE(whole);
    constexpr qint64 kBound = 64;
    ASSERT_GT(whole->size(), kBound);

    EXPECT_EQ(RegularFile::read(grown, kBound), std::nullopt);
    EXPECT_EQ(RegularFile::readLines(grown, kBound, 16), std::nullopt);
}
