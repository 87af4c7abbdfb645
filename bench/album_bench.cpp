// The photo album on a full Pictures folder of 5,000 pictures. Opening it costs what opening an
// empty album does, as the folder is listed off the main thread; scrolling its grid costs what
// scrolling a plain table does, as only the rows on screen have widgets. Each frame moves the
// content, hands over the thumbnails that are ready and paints the grid.

#include "platform/foundation/Dispatch.h"
#include "platform/services/AlbumView.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PhotoPickerController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/RunUntil.h"
#include "support/SubtitleRows.h"
#include "support/TableScroll.h"
#include "support/TestPictures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kPictures = 5000;
constexpr int kOpens = 40;
constexpr int kFrames = 3000;
constexpr int kReferenceRows = 20000;

// Writes `count` pictures of a few pixels each: one PNG encoded once, written under many names.
void fillFolder(const QString& folder, int count) {
    const QByteArray png = TestPictures::png(QColor(90, 140, 200), 4);
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("IMG_%1.png").arg(i, 5, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(png);
        }
    }
}

// Lets the background work of the last step (listing, thumbnails) end and hand back.
void settle() {
    Dispatch::waitForBackground();
    QCoreApplication::processEvents();
}

// Microseconds from the tap that opens the album to its first painted frame, on average.
double openToFirstFrame(const QString& folder) {
    PhotoAlbum::setFolder(folder);
    Window window;
    auto* page = new ViewController;
    window.setRootViewController(page);
    window.makeKeyAndVisible();
    window.layoutIfNeeded();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    qint64 nanoseconds = 0;
    for (int open = 0; open < kOpens; ++open) {
        bool closed = false;
        QElapsedTimer clock;
        clock.start();
        ImagePicker::pick(ImagePicker::SourceType::PhotoLibrary, page,
                          [&closed](const QImage&) { closed = true; });
        window.layoutIfNeeded();
        {
            QPainter painter(&frame);
            window.render(&painter);
        }
        nanoseconds += clock.nsecsElapsed();

        auto* picker = qobject_cast<PhotoPickerController*>(page->presentedViewController());
        while (picker && !picker->albumView()->isListed()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        if (picker) {
            Q_EMIT picker->albumView()->cancelled();
        }
        runUntil(closed);
        settle();
    }
    PhotoAlbum::setFolder(QString());
    return double(nanoseconds) / 1000.0 / kOpens;
}

double scrollAlbum(const QString& folder) {
    Window window;
    auto* album = new AlbumView(window.bounds());
    window.addSubview(album);
    window.makeKeyAndVisible();
    album->setPictures(PhotoAlbum::picturesIn(folder));
    window.layoutIfNeeded();
    const double perFrame = scrollFrames(album->grid(), kFrames);
    settle();
    return perFrame;
}

// The table floor: a plain table of subtitle rows, as large as the album's grid on screen.
double scrollTable(const QSizeF& size) {
    Window window;
    auto* table = new TableView(TableView::Style::Plain, QRectF(QPointF(0, 64), size));
    window.addSubview(table);
    SubtitleRows rows(kReferenceRows);
    table->setDataSource(&rows);
    window.makeKeyAndVisible();
    table->reloadData();
    return scrollFrames(table, kFrames);
}

QSizeF albumGridSize() {
    Window window;
    auto* album = new AlbumView(window.bounds());
    window.addSubview(album);
    window.layoutIfNeeded();
    return album->grid()->size();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Animator::setInstant(true);
    QTemporaryDir full;
    QTemporaryDir empty;
    fillFolder(full.path(), kPictures);

    openToFirstFrame(empty.path()); // warm up fonts and caches
    const double emptyOpen = openToFirstFrame(empty.path());
    const double fullOpen = openToFirstFrame(full.path());
    std::printf("bench album_open_5000_pictures: %.1f us, reference %.1f us, ratio %.2f (goal 1.5)\n",
                fullOpen, emptyOpen, fullOpen / emptyOpen);

    const QSizeF gridSize = albumGridSize();
    scrollTable(gridSize); // warm up
    const double table = scrollTable(gridSize);
    const double album = scrollAlbum(full.path());
    std::printf(
        "bench album_scroll_5000_pictures: %.1f us/frame, reference %.1f us/frame, ratio %.2f (goal 1.2)\n",
        album, table, album / table);
    return 0;
}
