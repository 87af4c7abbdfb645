/*
 * Drives the car-model picker by taps in a test window and checks what the deal form, or another
 * delegate, is told. Tests that start at the form's car row call openSeries(), may go on with
 * openSpecs(), and end with waitClosed(), since the lists fill and the drawer goes away some time
 * after the tap. A step that needs rows therefore waits for sections and lays the window out
 * before it looks up a cell. The remaining tests build their controllers by hand and check them
 * without the form's drawer.
 */
#include "DealFormFixture.h"
#include "deals/BrandData.h"
#include "deals/BrandSelectController.h"
#include "deals/BrandSeriesSpecSelectNavigationController.h"
#include "deals/SeriesSelectController.h"
#include "deals/SimpleCell.h"
#include "deals/SpecSelectController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"

#include <QJsonObject>

namespace {

// The car-model drawer opened from the deal form's car row. The catalogue has one maker more
// than the demo's, without series.
class CarModelPicker : public DealFormFixture {
protected:
    // Maker 99 is added after the base set-up and before open(), so the data already holds it when
    // a test first opens the drawer.
    void SetUp() override {
        DealFormFixture::SetUp();
        server.withData([](FakeData& data) {
            data.makers.append(FakeMaker{99, QStringLiteral("凌云新能源"), {}});
        });
        open();
    }

    BrandSeriesSpecSelectNavigationController* drawer() const { return form->BSScontroller(); }

    SeriesSelectController* openSeries() {
        Finger::tap(form->carCell());
        // A helper that returns a value cannot use ASSERT, so a drawer that did not open is
        // reported as null and the caller's ASSERT_NE stops the test.
        if (!drawer()) {
            return nullptr;
        }
        auto* series = qobject_cast<SeriesSelectController*>(drawer()->topViewController());
        // The lambda tests the pointer first, so a top controller of another type ends as a failed
        // wait and a null result, not as a crash.
        EXPECT_TRUE(waitFor([series] { return series && series->tableView()->numberOfSections() > 0; }));
        window.layoutIfNeeded();
        return series;
    }

    SpecSelectController* openSpecs(SeriesSelectController* series, const IndexPath& path) {
        Finger::tap(series->tableView()->cellForRowAtIndexPath(path));
        // The top controller is read right after the tap, without a wait, so the push has to take
        // effect within the tap. The rows of the new list may come later and are waited for.
        auto* specs = qobject_cast<SpecSelectController*>(drawer()->topViewController());
        EXPECT_TRUE(waitFor([specs] { return specs && specs->tableView()->numberOfSections() > 0; }));
        window.layoutIfNeeded();
        return specs;
    }

    // Closing counts as done when the form no longer holds a drawer. ASSERT leaves just this
    // helper, so after a failed wait the calling test still runs its own checks.
    void waitClosed() {
        ASSERT_TRUE(waitFor([this] { return !drawer(); }));
    }
};

} // namespace

TEST_F(CarModelPicker, TheDrawerCoversThreeQuartersOverADimmedWindowAndListsMakersAsSections) {
    SeriesSelectController* series = openSeries();
    ASSERT_NE(series, nullptr);
    // Three quarters of the 320 wide window are 240, which leaves a strip of 320 - 240 = 80 on the
    // left.
    EXPECT_EQ(drawer()->view()->frame(), QRectF(80, 0, 240, 568));
    EXPECT_DOUBLE_EQ(drawer()->hideBtn()->alpha(), 0.6);
    EXPECT_EQ(series->title(), QStringLiteral("车系选择"));
    TableView* table = series->tableView();
    // ASSERT, because the loop below indexes the sections and would run past the end of a shorter
    // list.
    ASSERT_EQ(table->numberOfSections(), 6);
    // Makers in section order with their series counts. The last one has no series and must still
    // get a section, with 0 rows.
    const QList<std::pair<QString, int>> makers{{"星驰汽车", 3}, {"岳川汽车", 2}, {"北辰汽车", 3},
                                                {"凌云汽车", 2}, {"华岳汽车", 3}, {"凌云新能源", 0}};
    // The same index goes into the controller's data and into the table, so this also checks that
    // both keep the same order.
    for (int section = 0; section < makers.size(); ++section) {
        EXPECT_EQ(series->data().fctEntityList[section].fctName, makers[section].first);
        EXPECT_EQ(table->numberOfRowsInSection(section), makers[section].second) << section;
    }
    auto* first = qobject_cast<SimpleCell*>(table->cellForRowAtIndexPath(IndexPath{0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textLabel()->text(), QStringLiteral("星驰岚途"));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath{0, 0}).height(), 44);
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("星驰汽车")));
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_car_drawer_series")).isEmpty());
}

TEST_F(CarModelPicker, ASpecNameWiderThanTheDrawerLeavesGetsATwoLineRow) {
    // 240 of drawer less 40 gives 200 of room for the name. The limit is inclusive: a name 200
    // wide stays on one line with a row of 44, one of 201 gets 64.
    const double room = 0.75 * 320 - 40;
    EXPECT_EQ(SpecSelectController::rowHeightForWidth(room), 44);
    EXPECT_EQ(SpecSelectController::rowHeightForWidth(room + 1), 64);
    EXPECT_EQ(SpecSelectController::rowHeightFor(QStringLiteral("2015款 1.6L")), 44);
    EXPECT_EQ(SpecSelectController::rowHeightFor(QStringLiteral("2016款 1.5T 自动尊贵型 四驱 运动版 七座")),
              64);
}

TEST_F(CarModelPicker, AChosenSpecShowsOnlyItsNameAndTheFormKeepsAllSixValues) {
    SeriesSelectController* series = openSeries();
    ASSERT_NE(series, nullptr);
    // Section 2 is the third maker, 北辰汽车 with id 3, and its row 0 is series 301, which is where
    // the ids checked below come from.
    SpecSelectController* specs = openSpecs(series, IndexPath{2, 0});
    ASSERT_NE(specs, nullptr);
    EXPECT_EQ(specs->title(), QStringLiteral("车型选择"));
    EXPECT_EQ(specs->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_car_drawer_specs")).isEmpty());
    // Row 2 is the third spec of the series, 3013.
    Finger::tap(specs->tableView()->cellForRowAtIndexPath(IndexPath{0, 2}));
    waitClosed();
    EXPECT_EQ(carText(), QStringLiteral("2015款 2.0T 自动豪华型"));
    EXPECT_EQ(form->brandid(), 3);
    EXPECT_EQ(form->brandname(), QStringLiteral("北辰汽车"));
    EXPECT_EQ(form->seriesid(), 301);
    EXPECT_EQ(form->seriesname(), QStringLiteral("北辰朔风"));
    EXPECT_EQ(form->specid(), 3013);
    EXPECT_EQ(form->specname(), QStringLiteral("2015款 2.0T 自动豪华型"));
    EXPECT_FALSE(Ui::shows(&window, QStringLiteral("车型选择")));
}

TEST_F(CarModelPicker, TheSpecListsCloseButtonClosesTheWholeDrawer) {
    SeriesSelectController* series = openSeries();
    ASSERT_NE(series, nullptr);
    SpecSelectController* specs = openSpecs(series, IndexPath{0, 1});
    ASSERT_NE(specs, nullptr);
    // The button is pressed while the spec list lies on top of the series list. Both titles must
    // be gone afterwards, which tells closing the drawer from going back one step.
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("关闭")));
    waitClosed();
    EXPECT_FALSE(Ui::shows(&window, QStringLiteral("车型选择")));
    EXPECT_FALSE(Ui::shows(&window, QStringLiteral("车系选择")));
    EXPECT_TRUE(carText().isEmpty());
}

TEST_F(CarModelPicker, ATapOnTheDimmedAreaClosesWithoutAChoiceAndTheRowKeepsItsText) {
    // Calls the form's own selection method to preset the row, so there is an earlier choice that
    // closing without a new one could damage.
    form->selectedBrandID(1, QStringLiteral("星驰汽车"), 101, QStringLiteral("星驰岚途"), 1011,
                          QStringLiteral("2015款 1.6L 手动舒适型"));
    ASSERT_NE(openSeries(), nullptr);
    // x = 40 lies in the strip left of the drawer, which starts at x = 80, so the tap meets the
    // dimmed area and not the list.
    Finger::tap(&window, QPointF(40, 300));
    waitClosed();
    EXPECT_EQ(carText(), QStringLiteral("2015款 1.6L 手动舒适型"));
    EXPECT_EQ(form->specid(), 1011);
    EXPECT_FALSE(Ui::shows(&window, QStringLiteral("车系选择")));
}

TEST_F(CarModelPicker, ADrawerMadeWithItsDelegateReportsTheChosenSpecThereAndLeaves) {
    struct Receiver : QObject, BrandSeriesSpecSelectNavigationDelegete {
        void selectedBrandID(qint64 brandId, const QString&, qint64 seriesId, const QString&, qint64 specId,
                             const QString&) override {
            // Keeps the ids in the order brand, series, spec and ignores the names, so one list
            // comparison checks the whole choice.
            chosen = {brandId, seriesId, specId};
        }
        void hideSeriesSpecSelectNavigation() override { ++hidden; }
        QList<qint64> chosen;
        int hidden = 0;
    } receiver;
    auto* own = new BrandSeriesSpecSelectNavigationController(&receiver, &receiver);
    EXPECT_EQ(own->outdelegate(), &receiver);
    own->show();
    // openSeries() and openSpecs() look at the form's drawer, which is not the one under test
    // here, so their steps are repeated on this controller.
    auto* series = qobject_cast<SeriesSelectController*>(own->topViewController());
    ASSERT_NE(series, nullptr);
    ASSERT_TRUE(waitFor([series] { return series->tableView()->numberOfSections() > 0; }));
    window.layoutIfNeeded();
    Finger::tap(series->tableView()->cellForRowAtIndexPath(IndexPath{2, 0}));
    auto* specs = qobject_cast<SpecSelectController*>(own->topViewController());
    ASSERT_NE(specs, nullptr);
    ASSERT_TRUE(waitFor([specs] { return specs->tableView()->numberOfSections() > 0; }));
    window.layoutIfNeeded();
    Finger::tap(specs->tableView()->cellForRowAtIndexPath(IndexPath{0, 2}));
    // The choice is checked straight after the tap and so must be reported within it, while the
    // call to hide may come later and is waited for.
    EXPECT_EQ(receiver.chosen, QList<qint64>({3, 301, 3013}));
    ASSERT_TRUE(waitFor([&] { return receiver.hidden == 1; }));
    EXPECT_FALSE(Ui::shows(&window, QStringLiteral("车型选择")));
}

TEST_F(CarModelPicker, ASeriesListMadeForAMakerKeepsItAndStillListsEveryMaker) {
    auto* plain = new SeriesSelectController;
    EXPECT_EQ(plain->brandID(), 0);
    EXPECT_TRUE(plain->brandName().isEmpty());
    // This controller is never shown or handed to a navigation controller, so the test deletes it
    // itself.
    delete plain;
    auto* made = new SeriesSelectController(3, QStringLiteral("北辰汽车"));
    EXPECT_EQ(made->brandID(), 3);
    EXPECT_EQ(made->brandName(), QStringLiteral("北辰汽车"));
    show(new BaseNavigationController(made));
    ASSERT_TRUE(waitFor([made] { return made->tableView()->numberOfSections() > 0; }));
    // A list narrowed down to maker 3 would have one section at most, so more than one proves that
    // the given maker does not filter it.
    EXPECT_GT(made->tableView()->numberOfSections(), 1) << "every maker, not only the one named";
}

TEST_F(CarModelPicker, TheBrandListShownOnItsOwnIsTitledAndEmptyAndItsRecordsMapNoKey) {
    auto* brands = new BrandSelectController;
    auto* brandStack = new BaseNavigationController(brands);
    show(brandStack);
    EXPECT_EQ(brands->title(), QStringLiteral("品牌选择"));
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("品牌选择")));
    EXPECT_EQ(brands->tableView()->numberOfSections(), 0);
    EXPECT_EQ(brands->tableView()->separatorStyle(), TableView::SeparatorStyle::None);
    EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_brand_list")).isEmpty());

    // The records nest in three levels: the data holds letters, and a letter holds its brands.
    // They are filled by hand, so the empty JSON below cannot come from empty fields.
    BrandEntity brand;
    brand.brandID = 7;
    brand.brandName = QStringLiteral("华岳汽车");
    brand.logoUrl = QStringLiteral("http://127.0.0.1/logo.png");
    BrandListEntity letter;
    letter.letter = QStringLiteral("H");
    letter.brandEntityList = {brand};
    BrandData all;
    all.timestamp = 1700000000;
    all.brandListEntityList = {letter};
    EXPECT_EQ(all.brandListEntityList[0].brandEntityList[0].brandName, QStringLiteral("华岳汽车"));
    EXPECT_TRUE(all.toJson().isEmpty());
    EXPECT_TRUE(letter.toJson().isEmpty());
    EXPECT_TRUE(brand.toJson().isEmpty());
    // Reading succeeds although no key is mapped: the keys given are passed over and the fields
    // keep their defaults, 0 and an empty name. The object carries both "brandID" and "id" to show
    // that neither reaches brandID.
    const std::optional<BrandEntity> read =
        BrandEntity::fromJson(QJsonObject{{"brandID", 9}, {"brandName", "凌云汽车"}, {"id", 9}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->brandID, 0);
    EXPECT_TRUE(read->brandName.isEmpty());
}
