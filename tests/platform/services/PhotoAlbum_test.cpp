/*
 * Checks which entries of a folder PhotoAlbum takes for pictures, in what order it lists them, and
 * on which thread it answers. The first test fills a folder with pictures, look-alikes and special
 * files and calls picturesIn(), which returns its list directly. The second sets the shared folder
 * with setFolder(), asks through list() and waits for the callback, then deletes a receiver before
 * its answer can come. The files hold a single byte, so the expected lists rest on names, file
 * kinds and times, not on readable picture content.
 */
#include "platform/services/PhotoAlbum.h"

#include "platform/foundation/Dispatch.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// The flush comes before the time is set: a byte still in QFile's buffer would be written on
// closing and move the modification time to now. A failed ASSERT leaves only this helper, so the
// calling test goes on.
void touch(const QString& path, const QDateTime& changed) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
}

} // namespace

TEST(PhotoAlbum, ListsThePicturesOfItsFolderNewestFirstAndNothingElse) {
    QTemporaryDir folder;
    const QDateTime noon(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    touch(folder.filePath("old.png"), noon.addDays(-2));
    touch(folder.filePath("new.JPG"), noon);
    touch(folder.filePath("b-same.jpeg"), noon.addDays(-1));
    // Has the same time as b-same.jpeg and is created after it; the expected order, a before b,
    // means that equal times fall back to the name.
    touch(folder.filePath("a-same.bmp"), noon.addDays(-1));
    // Newer than the pictures, so it would head the list if its suffix were let through.
    touch(folder.filePath("notes.txt"), noon.addDays(1));
    ASSERT_TRUE(QDir(folder.path()).mkdir("inner.png"));
    // Vector pictures may inflate without bound before their size is known: no photos.
    touch(folder.filePath("drawing.svg"), noon);
    touch(folder.filePath("packed.svgz"), noon);
    // Names of pictures on things that are no regular files: reading them blocks or never ends.
    QTemporaryDir elsewhere;
    const QString fifo = elsewhere.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, folder.filePath("fifo.png")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pipe.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder.filePath("zero.jpg")));
    ASSERT_TRUE(QFile::link(folder.filePath("inner.png"), folder.filePath("folder-link.gif")));
    // A link to a picture is the picture.
    touch(elsewhere.filePath("linked.webp"), noon.addDays(-3));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("linked.webp"), folder.filePath("linked.webp")));
    const QStringList names = [&folder] {
        QStringList names;
        for (const QString& path : PhotoAlbum::picturesIn(folder.path())) {
            names.append(QFileInfo(path).fileName());
        }
        return names;
    }();
    EXPECT_EQ(names, QStringList({"new.JPG", "a-same.bmp", "b-same.jpeg", "old.png", "linked.webp"}));
    EXPECT_TRUE(QFileInfo(PhotoAlbum::picturesIn(folder.path()).first()).isAbsolute());

    QTemporaryDir empty;
    EXPECT_TRUE(PhotoAlbum::picturesIn(empty.path()).isEmpty());
    EXPECT_TRUE(PhotoAlbum::picturesIn(empty.filePath("gone")).isEmpty());
    EXPECT_TRUE(PhotoAlbum::picturesIn(QString()).isEmpty());
}

TEST(PhotoAlbum, ListsItsFolderOffTheMainThreadForAReceiverThatStillLives) {
    QTemporaryDir folder;
    touch(folder.filePath("one.png"), QDateTime::currentDateTimeUtc());
    PhotoAlbum::setFolder(folder.path());
    // The folder is static state that outlives the test, so the guard resets it even when an
    // ASSERT leaves early.
    const auto restore = qScopeGuard([] { PhotoAlbum::setFolder(QString()); });

    QObject receiver;
    std::optional<QStringList> heard;
    bool onMainThread = false;
    PhotoAlbum::list(&receiver, [&](const QStringList& pictures) {
        heard = pictures;
        onMainThread = Dispatch::isMainThread();
    });
    EXPECT_FALSE(heard) << "never answered at once";
    ASSERT_TRUE(waitFor([&] { return heard.has_value(); }));
    EXPECT_EQ(*heard, QStringList{folder.filePath("one.png")});
    EXPECT_TRUE(onMainThread);

    auto* gone = new QObject;
    bool heardByGone = false;
    PhotoAlbum::list(gone, [&](const QStringList&) { heardByGone = true; });
    // Deleted before the main thread handles another event. The wait and processEvents() below
    // then give a wrong delivery its chance to happen before the flag is read.
    delete gone;
    Dispatch::waitForBackground();
    QCoreApplication::processEvents();
    EXPECT_FALSE(heardByGone);
}
