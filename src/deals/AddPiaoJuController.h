#pragma once

#include "data/sync/SessionDraft.h"
#include "deals/DianPuSelectedDelegate.h"
#include "platform/ui/TableViewController.h"

#include <QImage>
#include <QPointer>

class ActivityIndicatorView;
class Button;
class PhotoCell;
class TextField;
class TextFieldCell;

// "上传票据": a photo of the purchase invoice with the store, the car's VIN and the buyer's
// purchase code, uploaded together. The store is preset only when the salesperson has exactly
// one. "历史" pushes the upload history. An upload needs a picked photo: the placeholder the
// photo row shows is never sent as an invoice. A success empties the VIN, the code and the
// photo and keeps the store; a failure keeps everything. What an upload sends is kept first, and
// what is typed when the session ends is kept too: it fills the screen again the next time the
// same salesperson opens it, until the server answers the upload or they leave with "back"
// (SessionDraft).
class AddPiaoJuController : public TableViewController, public DianPuSelectedDelegate {
    Q_OBJECT
public:
    static constexpr int kVinTag = 1;
    static constexpr int kCodeTag = 2;
    static constexpr int kVinLimit = 17;
    static constexpr int kCodeLimit = 10;
    static constexpr int kLongestSide = 1024;
    static constexpr double kPromptSeconds = 2;

    explicit AddPiaoJuController(QObject* parent = nullptr);

    PhotoCell* photoCell() const { return photoCell_; }
    TextField* dianpuTextField() const;
    TextField* chejiahaoTextField() const;
    TextField* gouchemaTextField() const;
    Button* saveButton() const { return saveButton_; }
    // Turns while the store list is asked for.
    ActivityIndicatorView* loadingIndicator() const { return loadingIndicator_; }
    qint64 dianpuID() const { return dianpuID_; }
    QString dianpuName() const { return dianpuName_; }
    // The picked photo as it will be sent; null until one is picked.
    QImage photo() const { return photo_; }

    // A picture's size for upload: both sides cut to whole pixels, then the longer one brought
    // down to 1024 when above it, the shorter one in proportion, cut to a whole pixel.
    static QSize uploadSize(const QSizeF& size);

    void dianpuSelectedName(const QString& name, qint32 ID) override;
    void imagePicked(const QImage& image);
    void saveBtnPressed();
    void showHistory();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void makeCells();
    void buildHeaderAndFooter();
    void requestStores();
    void choosePhotoSource();
    void showPlaceholder();
    void showKeptInput();
    ScreenDraft typedInput() const;
    void uploaded(const QString& message);
    void endEditing();

    QPointer<PhotoCell> photoCell_;
    QPointer<TextFieldCell> storeCell_;
    QPointer<TextFieldCell> vinCell_;
    QPointer<TextFieldCell> codeCell_;
    QPointer<Button> saveButton_;
    QPointer<ActivityIndicatorView> loadingIndicator_;
    qint64 dianpuID_ = 0;
    QString dianpuName_;
    QImage photo_;
    SessionDraft draft_{QStringLiteral("invoice")};
};
