/*
 * Drives the photo picker through a window: pictures are saved into a temporary album, the picker
 * opens over a page, and taps, drags and button presses follow until the pick callback answers.
 * The PhotoPicker fixture holds the shared state: album folder, window, presented picker and the
 * record of answers. Listing and decoding run in the background, so tests wait with waitFor() or
 * settle() before they look at results. Some tests hold the decoder's budget or the animations, to
 * freeze a moment that would otherwise pass before it could be checked.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/services/AlbumRowCell.h"
#include "platform/services/AlbumView.h"
#include "platform/services/CropView.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PhotoPickerController.h"
#include "platform/services/PictureDecoder.h"
#include "platform/services/PictureFileDialog.h"
#include "platform/services/ThumbnailCache.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/AnimationHold.h"
#include "support/BudgetHold.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"
#include "support/TestPictures.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kUnreadable = QStringLiteral("无法读取该图片，请选择其他图片");
const QString kOtherLocation = QStringLiteral("从电脑中的其他位置选择…");

// PhotoAlbum's folder and PictureFileDialog's chooser are static and outlive a test, so SetUp()
// points the folder at this test's album and TearDown() resets both.
class PhotoPicker : public ::testing::Test {
protected:
    void SetUp() override {
        PhotoAlbum::setFolder(album.path());
        window.setRootViewController(page);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }

    void TearDown() override {
        // Background work may still be reading from the album, and the QTemporaryDir member
        // deletes that folder when the fixture is destroyed, so the pool is drained first.
        Dispatch::waitForBackground();
        PhotoAlbum::setFolder(QString());
        PictureFileDialog::setChooser({});
    }

    // A picture of one colour saved into `folder` as changed `minutesAgo` minutes ago.
    static QString save(const QString& folder, const QString& name, const QColor& color, QSize size,
                        int minutesAgo = 0) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(color);
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(picture.save(path));
        QFile file(path);
        // ReadWrite keeps the bytes just saved, where WriteOnly alone would truncate the file. It
        // has to be open for setFileTime() to work.
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // A larger minutesAgo makes an older file and so a later place in the album: 30 puts the
        // time 1800 seconds back.
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo),
                                     QFileDevice::FileModificationTime));
        return path;
    }

    // Starts a pick and returns once the album is listed. The callback counts its calls, so a
    // second answer would show as answers == 2, and it records whether the picker was still in
    // place at that very moment. The controller is read from the page right after pick(), so it
    // has to be presented by then. A failed ASSERT here leaves open() but not the calling test.
    void open(bool allowsEditing = false) {
        ImagePicker::pick(
            ImagePicker::SourceType::PhotoLibrary, page,
            [this](const QImage& image) {
                ++answers;
                picked = image;
                pickerInPlaceAtAnswer = pickerInPlace();
            },
            allowsEditing);
        picker = qobject_cast<PhotoPickerController*>(page->presentedViewController());
        ASSERT_NE(picker, nullptr);
        window.layoutIfNeeded();
        // The folder is listed off the main thread: the screen is up before its pictures.
        ASSERT_TRUE(waitFor([this] { return albumView()->isListed(); }));
        window.layoutIfNeeded();
    }

    // `count` pictures of 24 x 24 pixels, picture `i` of colorOf(i) and listed `i`-th.
    QStringList fillAlbum(int count) {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            // Names run p000, p001 and so on, and picture i is i minutes old, so the album's
            // newest-first order matches the index.
            paths.append(save(album.path(), QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')),
                              colorOf(i), QSize(24, 24), i));
        }
        return paths;
    }
    // Red rises and green falls by 3 with each index, so two pictures never share a colour. From
    // index 84 on green would be negative (250 - 252), so colours are good for comparison only up
    // to index 83.
    static QColor colorOf(int index) { return QColor(3 * index, 250 - 3 * index, 120); }

    AlbumView* albumView() const { return picker ? picker->albumView() : nullptr; }

    // Whether the picker lies over the page, in the window and not moved at all.
    bool pickerInPlace() const {
        // Comparing the frame with the window's bounds also rules out a slide that has already
        // begun, as a view moved by a single pixel no longer matches.
        return picker && page->presentedViewController() == picker.data() &&
               picker->view()->window() == &window && picker->view()->frame() == window.bounds();
    }

    // Whether every picture whose row is on screen shows its thumbnail.
    bool thumbnailsInSightShown() const {
        for (int i = 0; i < albumView()->pictures().size(); ++i) {
            const Button* cell = albumView()->cellAt(i);
            // A picture whose row is off screen has no cell and is passed over. With no cells at
            // all the result is therefore true.
            if (cell && cell->backgroundImageForState(Control::Normal).isNull()) {
                return false;
            }
        }
        return true;
    }

    // The first and last rows of the grid on screen.
    std::pair<int, int> rowsInSight() const {
        // Returns {-1, -1} for a grid without rows. The smallest and largest paths are searched
        // for, so the result does not depend on the order in which the grid reports them.
        const QList<IndexPath> shown = albumView()->grid()->indexPathsForVisibleRows();
        if (shown.isEmpty()) {
            return {-1, -1};
        }
        const auto [first, last] = std::minmax_element(shown.begin(), shown.end());
        return {first->row, last->row};
    }

    // Whether the thumbnails of every picture of grid row `row` are in memory.
    bool rowDecoded(int row) const {
        for (int slot = 0; slot < AlbumRowCell::kColumns; ++slot) {
            // Row 3 covers the pictures from 3 * kColumns to 4 * kColumns - 1. Past the end of the
            // list value() gives a default string instead of failing, so the answer means
            // something only for a row whose slots are all filled.
            if (!ThumbnailCache::sharedInstance().contains(
                    albumView()->pictures().value(row * AlbumRowCell::kColumns + slot))) {
                return false;
            }
        }
        return true;
    }

    // Lets every decode asked so far end and hand its thumbnail over.
    static void settle() {
        // The wait comes first, so that the hand-overs posted by finished decodes are already
        // queued when the main thread handles its events.
        Dispatch::waitForBackground();
        QCoreApplication::processEvents();
    }

    // Stricter than thumbnailsInSightShown(): a picture without a cell makes it false. It can
    // become true only when the whole album fits on screen, and it is true at once for an empty
    // one.
    bool thumbnailsShown() const {
        for (int i = 0; i < albumView()->pictures().size(); ++i) {
            const Button* cell = albumView()->cellAt(i);
            if (!cell || cell->backgroundImageForState(Control::Normal).isNull()) {
                return false;
            }
        }
        return true;
    }

    // The colour in the middle of the thumbnail a cell shows.
    QColor thumbnailColor(int index) const {
        // The cell is used unchecked, here and in tapCell(), so the picture's row must be on
        // screen before either is called.
        const QImage thumbnail =
            albumView()->cellAt(index)->backgroundImageForState(Control::Normal).pixmap().toImage();
        return thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2);
    }

    void tapCell(int index) { Finger::tap(albumView()->cellAt(index)); }

    // The shared ThumbnailCache is not reset between tests. It is asked by path, and each album
    // gets its own temporary folder, so a name such as p000.png used by two tests stands for two
    // different entries.
    QTemporaryDir album;
    Window window;
    ViewController* page = new ViewController;
    // Becomes null by itself when the controller is destroyed. Tests wait for that to know that
    // the picker is really gone and not merely dismissed.
    QPointer<PhotoPickerController> picker;
    QImage picked;
    int answers = 0;
    bool pickerInPlaceAtAnswer = false;
};

// Lets a reader blocked on the FIFO go before the test ends, so that a test of a picker that
// does open it fails instead of waiting for the pool for ever.
class FifoRelease {
public:
    explicit FifoRelease(const QString& fifo) : fifo_(QFile::encodeName(fifo)) {}
    ~FifoRelease() {
        while (!Dispatch::waitForBackground(100)) {
            // A non-blocking open for writing fails as long as nobody reads the FIFO. Once a
            // reader is stuck on it the open succeeds, and closing the writer again gives that
            // reader its end of file. The loop repeats this until the pool is idle, since more
            // than one reader may come.
            const int writer = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                ::close(writer);
            }
        }
    }

private:
    QByteArray fifo_;
};

} // namespace

TEST_F(PhotoPicker, TheAlbumShowsThePicturesNewestFirstAndATapHandsThatPictureBack) {
    // Ages of 30, 20 and 10 minutes give the order blue, green, red, the reverse of the order of
    // saving.
    save(album.path(), "red.png", Qt::red, QSize(300, 200), 30);
    save(album.path(), "green.jpg", Qt::green, QSize(640, 480), 20);
    const QString blue = save(album.path(), "blue.png", Qt::blue, QSize(200, 300), 10);
    open();
    ASSERT_TRUE(waitFor([this] { return thumbnailsShown(); }));
    EXPECT_TRUE(ThumbnailCache::sharedInstance().contains(blue));
    // Nothing is written beside the pictures.
    EXPECT_EQ(QDir(album.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    // Cell 1 holds a JPEG, whose lossy coding need not return pure green, so exact colours are
    // compared for the two PNG files.
    EXPECT_EQ(thumbnailColor(0), QColor(Qt::blue));
    EXPECT_EQ(thumbnailColor(2), QColor(Qt::red));
    EXPECT_TRUE(albumView()->emptyLabel()->isHidden());
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("picker-album")).isEmpty());

    // Index 1 is the green picture. Its 640 x 480 pixels must come back in full, which a reduced
    // thumbnail would not give.
    tapCell(1);
    ASSERT_TRUE(waitFor([this] { return answers == 1; }));
    EXPECT_EQ(picked.size(), QSize(640, 480));
    EXPECT_EQ(page->presentedViewController(), nullptr);
}

TEST_F(PhotoPicker, AnEmptyAlbumSaysSoAndThePictureMayComeFromTheFileDialog) {
    QTemporaryDir elsewhere;
    const QString outside = save(elsewhere.path(), "bill.png", Qt::yellow, QSize(120, 90));
    QStringList answersToGive = {QString(), outside};
    int asked = 0;
    PictureFileDialog::setChooser([&](QWidget* parent, PictureFileDialog::Chosen chosen) {
        EXPECT_EQ(parent, &window);
        ++asked;
        chosen(answersToGive.takeFirst());
    });
    open();
    EXPECT_TRUE(albumView()->pictures().isEmpty());
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("相册中没有照片")));

    // Cancelling the dialog leaves the album as it was.
    ASSERT_TRUE(Ui::press(&window, kOtherLocation));
    EXPECT_EQ(asked, 1);
    // A read would end in the background and answer later, so the pool and the event queue are
    // emptied before zero answers can count as a result.
    Dispatch::waitForBackground();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(page->presentedViewController(), picker.data());

    ASSERT_TRUE(Ui::press(&window, kOtherLocation));
    ASSERT_TRUE(waitFor([this] { return answers == 1; }));
    EXPECT_EQ(picked.size(), QSize(120, 90));
    EXPECT_EQ(picked.pixelColor(60, 45), QColor(Qt::yellow));
}

TEST_F(PhotoPicker, AnUnreadableFileGivesAMessageAndThePickGoesOn) {
    QTemporaryDir elsewhere;
    const QString notAPicture = elsewhere.filePath("notes.jpg");
    {
        QFile notes(notAPicture);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture at all");
    }
    // Being 20 minutes old, it is listed after the copy made next: broken.png becomes cell 0 and
    // good.png cell 1.
    save(album.path(), "good.png", Qt::green, QSize(100, 100), 20);
    ASSERT_TRUE(QFile::copy(notAPicture, album.filePath("broken.png")));
    PictureFileDialog::setChooser([&](QWidget*, PictureFileDialog::Chosen chosen) { chosen(notAPicture); });
    open();
    ASSERT_EQ(albumView()->pictures().size(), 2);
    EXPECT_TRUE(albumView()->pictures().first().endsWith("broken.png"));

    // Both ways to a picture, an album cell and the file dialog, must end in the same message. The
    // picker has to survive the first attempt for the second one to run, and both for the good
    // picture to be tapped afterwards.
    for (const auto& attempt : std::vector<std::function<void()>>{
             [this] { tapCell(0); }, [this] { Ui::press(&window, kOtherLocation); }}) {
        attempt();
        ASSERT_TRUE(waitFor([this] { return Ui::shows(&window, kUnreadable); }));
        ASSERT_TRUE(Ui::press(&window, QStringLiteral("知道了")));
        EXPECT_EQ(answers, 0);
        EXPECT_EQ(page->presentedViewController(), picker.data());
    }

    tapCell(1);
    ASSERT_TRUE(waitFor([this] { return answers == 1; }));
    EXPECT_EQ(picked.size(), QSize(100, 100));
}

TEST_F(PhotoPicker, CancellingTheAlbumHandsBackNothing) {
    save(album.path(), "red.png", Qt::red, QSize(30, 20));
    open();
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("取消")));
    // A cancel answers as well: the callback runs once with a null image, so a caller is not left
    // waiting.
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(picked.isNull());
    EXPECT_EQ(page->presentedViewController(), nullptr);
}

TEST_F(PhotoPicker, WithEditingThePictureIsCroppedToTheFramedSquare) {
    // Left half red, right half blue: the middle square shows both.
    QImage halves(400, 200, QImage::Format_RGB32);
    halves.fill(Qt::red);
    // The painter is a temporary and ends with this statement, so the drawing is complete before
    // save() reads the image.
    QPainter(&halves).fillRect(200, 0, 200, 200, Qt::blue);
    ASSERT_TRUE(halves.save(album.filePath("halves.png")));
    open(true);
    tapCell(0);
    ASSERT_TRUE(waitFor([this] { return picker->cropView() != nullptr; }));
    window.layoutIfNeeded();
    EXPECT_TRUE(albumView()->isHidden());

    // A cancelled crop goes back to the album.
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("取消")));
    EXPECT_FALSE(albumView()->isHidden());
    EXPECT_EQ(answers, 0);

    tapCell(0);
    // The pointer alone could be met by a hidden view left from the cancelled round, so the crop
    // view must also be visible.
    ASSERT_TRUE(waitFor([this] { return picker->cropView() != nullptr && !picker->cropView()->isHidden(); }));
    window.layoutIfNeeded();
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("picker-crop")).isEmpty());
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("选取")));
    ASSERT_TRUE(waitFor([this] { return answers == 1; }));
    // The height of 200 limits the square, which covers columns 100 to 299 of the 400. The colour
    // border at column 200 lands at 100 in the result, so x = 50 (column 150) is red and x = 150
    // (column 250) is blue.
    EXPECT_EQ(picked.size(), QSize(200, 200));
    EXPECT_EQ(picked.pixelColor(50, 100), QColor(Qt::red));
    EXPECT_EQ(picked.pixelColor(150, 100), QColor(Qt::blue));
    EXPECT_EQ(page->presentedViewController(), nullptr);
}

TEST_F(PhotoPicker, TheLastPartlyFilledRowOfAFullAlbumScrollsIntoViewAndItsPictureIsPicked) {
    // Ten full rows and one picture more: more than the screen holds.
    constexpr int kPictures = 10 * AlbumRowCell::kColumns + 1;
    for (int i = 0; i < kPictures - 1; ++i) {
        save(album.path(), QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')),
             QColor::fromHsv(i * 359 / kPictures, 160, 230), QSize(24, 24), i);
    }
    // Older than the numbered pictures, whose ages end at kPictures - 2 minutes, so it stands
    // alone in the eleventh row. Its size of 30 x 20 differs from their 24 x 24, so the size
    // picked at the end tells which picture was hit.
    save(album.path(), "oldest.png", Qt::darkGreen, QSize(30, 20), kPictures);
    open();
    ASSERT_EQ(albumView()->pictures().size(), kPictures);
    ASSERT_TRUE(waitFor([this] {
        return albumView()->cellAt(0) &&
               !albumView()->cellAt(0)->backgroundImageForState(Control::Normal).isNull();
    }));
    EXPECT_EQ(albumView()->cellAt(kPictures - 1), nullptr) << "the last row starts off screen";
    EXPECT_LT(albumView()->grid()->visibleCells().size(), albumView()->grid()->numberOfRowsInSection(0))
        << "only the rows on screen have widgets";
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("picker-album-full")).isEmpty());

    TableView* grid = albumView()->grid();
    const QPointF low(grid->width() / 2, grid->height() - 10);
    const QPointF high(grid->width() / 2, 10);
    // Each drag goes from 10 pixels above the lower edge to 10 below the upper one and so moves
    // the content by nearly a full grid height. The limit of ten ends the loop even if the grid
    // does not scroll.
    for (int drag = 0; drag < 10 && grid->contentOffset().y() < grid->maximumContentOffset().y(); ++drag) {
        Finger::drag(grid, low, high);
        window.layoutIfNeeded();
    }
    Button* last = albumView()->cellAt(kPictures - 1);
    ASSERT_NE(last, nullptr);
    const QRect onScreen(last->mapTo(&window, QPoint(0, 0)), last->size());
    // Both rectangles are in window coordinates, and contains() asks for the whole cell inside the
    // grid, not just a visible edge.
    EXPECT_TRUE(QRect(grid->mapTo(&window, QPoint(0, 0)), grid->size()).contains(onScreen));
    EXPECT_EQ(albumView()->cellAt(kPictures - 2)->isHidden(), false);
    ASSERT_TRUE(waitFor([last] { return !last->backgroundImageForState(Control::Normal).isNull(); }));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("picker-album-full-end")).isEmpty());

    Finger::tap(&window, QRectF(onScreen).center());
    ASSERT_TRUE(waitFor([this] { return answers == 1; }));
    EXPECT_EQ(picked.size(), QSize(30, 20));
}

TEST_F(PhotoPicker, TwoTapsBeforeTheFirstPictureIsReadGiveOneCropScreen) {
    save(album.path(), "red.png", Qt::red, QSize(300, 200), 20);
    save(album.path(), "blue.png", Qt::blue, QSize(200, 300), 10);
    open(true);
    // Both taps land before the first read can hand its picture back to the main thread.
    tapCell(0);
    // Cell 0 is blue.png, the newer of the two, and cell 1 is red.png. The blue pixel at the end
    // means that the first tap counts and the second is dropped.
    tapCell(1);
    Dispatch::waitForBackground();
    ASSERT_TRUE(waitFor([this] { return picker->cropView() != nullptr; }));
    // Lets a second hand-over that is still queued arrive, so that an extra crop view would exist
    // by the time they are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->view()->findChildren<CropView*>().size(), 1);
    window.layoutIfNeeded();
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("选取")));
    ASSERT_TRUE(waitFor([this] { return answers == 1; }));
    EXPECT_EQ(picked.pixelColor(picked.width() / 2, picked.height() / 2), QColor(Qt::blue));
}

TEST_F(PhotoPicker, AnAlbumWithALinkToAFifoShowsItsPicturesAndNeverOpensTheFifo) {
    const QString fifo = album.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The destructor runs when the test body ends, also through a failed ASSERT, and so before
    // TearDown() waits for the pool.
    const FifoRelease release(fifo);
    // The FIFO's own name has no picture suffix. Only the link looks like a picture, so the
    // listing must judge it by what it leads to.
    ASSERT_TRUE(QFile::link(fifo, album.filePath("fifo.png")));
    save(album.path(), "green.png", Qt::green, QSize(40, 40));
    open();
    // A listed FIFO would be read for its thumbnail and hold a pool thread for ever.
    ASSERT_EQ(albumView()->pictures().size(), 1);
    ASSERT_TRUE(waitFor([this] { return thumbnailsShown(); }));
    Dispatch::waitForBackground();
    // Opening the FIFO to write without waiting fails when no one has it open to read.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    EXPECT_EQ(writer, -1);
    EXPECT_EQ(errno, ENXIO);
    if (writer >= 0) {
        ::close(writer);
    }
    tapCell(0);
    ASSERT_TRUE(waitFor([this] { return answers == 1; }));
    EXPECT_EQ(picked.size(), QSize(40, 40));
}

TEST_F(PhotoPicker, ThumbnailsNotStartedWhenTheAlbumClosesAreNeverDecoded) {
    const QStringList paths = fillAlbum(16 * AlbumRowCell::kColumns);
    // While the hold stands, decodes asked for line up in the budget and do not start, so the
    // album can be closed with its requests still pending.
    BudgetHold hold(PictureDecoder::budget());
    ASSERT_TRUE(hold.holds());
    // Another screen asks for the first picture too: that one is still decoded for it.
    QObject elsewhere;
    QImage forElsewhere;
    ThumbnailCache::sharedInstance().thumbnail(
        paths.first(), &elsewhere, [&forElsewhere](const QImage& thumbnail) { forElsewhere = thumbnail; });
    open();
    // Rows count from zero: if the last row in sight is 4, five rows are shown. The wait below
    // then needs 5 * kColumns requests in line, so that closing the album really has something to
    // drop.
    const int rowsShown = rowsInSight().second + 1;
    ASSERT_GT(rowsShown, 1);
    ASSERT_TRUE(waitFor(
        [rowsShown] { return PictureDecoder::budget().waiting() >= rowsShown * AlbumRowCell::kColumns; }));

    ASSERT_TRUE(Ui::press(&window, QStringLiteral("取消")));
    // The picker must be gone before the hold is released; otherwise its requests could still be
    // wanted when the decoder gets going.
    ASSERT_TRUE(waitFor([this] { return picker.isNull(); }));
    hold.release();
    settle();
    ASSERT_TRUE(waitFor([&forElsewhere] { return !forElsewhere.isNull(); }));
    EXPECT_EQ(forElsewhere.pixelColor(0, 0), colorOf(0));
    // mid(1) leaves out the first picture, which the other receiver still wanted.
    for (const QString& path : paths.mid(1)) {
        EXPECT_FALSE(ThumbnailCache::sharedInstance().contains(path)) << qPrintable(path);
    }
    EXPECT_EQ(PictureDecoder::budget().waiting(), 0);
}

TEST_F(PhotoPicker, TheEmptySlotsOfAPartlyFilledLastRowShowNothing) {
    // Fills row 0 and the first two slots of row 1, so slots 0 and 1 there show pictures kColumns
    // and kColumns + 1.
    fillAlbum(AlbumRowCell::kColumns + 2);
    open();
    ASSERT_TRUE(waitFor([this] { return thumbnailsShown(); }));
    auto* lastRow =
        qobject_cast<AlbumRowCell*>(albumView()->grid()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_NE(lastRow, nullptr);
    for (int slot = 0; slot < AlbumRowCell::kColumns; ++slot) {
        SCOPED_TRACE(slot);
        Button* square = lastRow->buttonAt(slot);
        const QPointF middle = square->mapTo(&window, square->rect().center());
        const bool filled = slot < 2;
        EXPECT_EQ(square->isHidden(), !filled);
        // The colour is read from the window as drawn, so a slot that still painted something
        // would be caught even if its image had been cleared.
        EXPECT_EQ(TestPictures::colorAt(&window, middle),
                  filled ? colorOf(AlbumRowCell::kColumns + slot) : QColor(Qt::white));
    }
}

TEST_F(PhotoPicker, ARecycledRowNeverShowsThePreviousRowsThumbnails) {
    const QStringList paths = fillAlbum(20 * AlbumRowCell::kColumns);
    open();
    ASSERT_TRUE(waitFor([this] { return thumbnailsInSightShown(); }));
    // Decodes already asked for must end before the budget is held, so that whatever waits later
    // was asked for by the drags.
    settle();
    // Rows scrolled into sight now get their thumbnails only once the test lets them.
    BudgetHold hold(PictureDecoder::budget());
    ASSERT_TRUE(hold.holds());
    TableView* grid = albumView()->grid();
    const QPointF low(grid->width() / 2, grid->height() - 10);
    const QPointF high(grid->width() / 2, 10);
    for (int drag = 0; drag < 2; ++drag) {
        SCOPED_TRACE(drag);
        Finger::drag(grid, low, high);
        window.layoutIfNeeded();
        int waiting = 0;
        for (int i = 0; i < paths.size(); ++i) {
            const Button* cell = albumView()->cellAt(i);
            if (!cell) {
                continue;
            }
            const QImage shown = cell->backgroundImageForState(Control::Normal).pixmap().toImage();
            // A picture not yet in the cache must have a blank cell, since an image there could
            // only be left from the row shown before. For a decoded picture, a shown image must
            // have its own colour, and a cell still blank is accepted.
            if (!ThumbnailCache::sharedInstance().contains(paths[i])) {
                ++waiting;
                EXPECT_TRUE(shown.isNull()) << "picture " << i << " shows another row's thumbnail";
            } else if (!shown.isNull()) {
                EXPECT_EQ(shown.pixelColor(0, 0), colorOf(i)) << "picture " << i;
            }
        }
        // Without a waiting picture the loop above would never reach its check for blank cells,
        // and the test would pass without testing reuse.
        ASSERT_GT(waiting, 0) << "the drag brought rows not yet decoded into sight";
    }

    // The thumbnails asked before the second drag reach rows that show other pictures now.
    hold.release();
    settle();
    ASSERT_TRUE(waitFor([this] { return thumbnailsInSightShown(); }));
    for (int i = 0; i < paths.size(); ++i) {
        if (albumView()->cellAt(i)) {
            EXPECT_EQ(thumbnailColor(i), colorOf(i)) << "picture " << i;
        }
    }
}

TEST_F(PhotoPicker, TheRowsJustBeyondThoseInSightHaveTheirThumbnailsAskedFor) {
    fillAlbum(24 * AlbumRowCell::kColumns);
    open();
    TableView* grid = albumView()->grid();
    // Opened at the top; then moved straight to the middle, past rows never in sight.
    for (const int top : {0, 12}) {
        SCOPED_TRACE(top);
        grid->scrollToRowAtIndexPath(IndexPath::forRow(top, 0), TableView::ScrollPosition::Top, false);
        window.layoutIfNeeded();
        ASSERT_TRUE(waitFor([this] { return thumbnailsInSightShown(); }));
        // The wait above covers only rows in sight. The neighbouring rows have no cells to look
        // at, so their decodes are left to end before the cache is asked.
        settle();
        const auto [first, last] = rowsInSight();
        ASSERT_EQ(first, top);
        // Row last + 2 must exist, or rowDecoded() would ask for pictures past the end of the
        // list. If rows 12 to 16 are in sight, for example, rows 11 and 17 must be decoded and
        // rows 10 and 18 must not.
        ASSERT_LT(last + 2, grid->numberOfRowsInSection(0));
        EXPECT_TRUE(rowDecoded(last + 1)) << "the row below those in sight";
        EXPECT_FALSE(rowDecoded(last + 2)) << "only one row beyond";
        if (first > 0) {
            EXPECT_TRUE(rowDecoded(first - 1)) << "the row above those in sight";
            EXPECT_FALSE(rowDecoded(first - 2)) << "only one row beyond";
        }
    }
}

// A form sent from the screen beneath while the picker slides away must already hold the
// picture: the caller has it (or the cancel) the moment it is chosen, while the picker still
// lies over the page untouched, and the picker slides away only then.
TEST_F(PhotoPicker, TheCallerHasTheChoiceBeforeThePickerSlidesAway) {
    save(album.path(), "green.png", Qt::green, QSize(300, 200));
    // Each case has two steps: prepare brings the picker to the point of choice with animations
    // running freely, and choose makes the choice once they are held. The sizes follow from the
    // 300 x 200 picture: whole, cropped to its 200 x 200 square, or the size of a null image for a
    // cancel.
    const struct {
        const char* name;
        bool allowsEditing;
        std::function<bool()> prepare;
        std::function<bool()> choose;
        QSize picked;
    } cases[] = {
        {"an album picture", false, [] { return true; },
         [this] {
             tapCell(0);
             return true;
         },
         QSize(300, 200)},
        {"a cropped picture", true,
         [this] {
             tapCell(0);
             const bool cropShown = waitFor([this] { return picker->cropView() != nullptr; });
             window.layoutIfNeeded();
             return cropShown;
         },
         [this] { return Ui::press(&window, QStringLiteral("选取")); }, QSize(200, 200)},
        {"a cancel", false, [] { return true; },
         [this] { return Ui::press(&window, QStringLiteral("取消")); }, QImage().size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three rounds share one fixture, so the record of the previous answer is cleared
        // before the next pick.
        answers = 0;
        picked = QImage();
        pickerInPlaceAtAnswer = false;
        open(c.allowsEditing);
        ASSERT_TRUE(c.prepare());

        // From here on the slide moves only through advanceBy(), which leaves time to look at the
        // picker between the answer and its removal.
        AnimationHold slide;
        ASSERT_TRUE(c.choose());
        // Ends at the answer or at the start of the slide, whichever is seen first. Had the slide
        // come first, answers would still be 0 and the next check would fail.
        ASSERT_TRUE(
            waitFor([this] { return answers > 0 || Animator::isAnimating(picker->view(), "frame"); }));
        EXPECT_EQ(answers, 1) << "the picker slides away before the caller has the choice";
        // Recorded inside the callback; looking at the picker only now could not tell where it
        // stood when the caller got its answer.
        EXPECT_TRUE(pickerInPlaceAtAnswer);
        EXPECT_EQ(picked.size(), c.picked);
        EXPECT_TRUE(Animator::isAnimating(picker->view(), "frame")) << "the picker slides away after";
        EXPECT_EQ(page->presentedViewController(), picker.data());

        ASSERT_TRUE(waitFor([&] {
            slide.advanceBy(100);
            return page->presentedViewController() == nullptr;
        }));
        // Counted again after the slide, as its end must not answer a second time.
        EXPECT_EQ(answers, 1);
        // The next round presents a new picker on the same page, so the old one has to be
        // destroyed first.
        ASSERT_TRUE(waitFor([this] { return picker.isNull(); }));
    }
}
