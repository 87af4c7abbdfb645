#pragma once

#include "account/EditeProfileDelegate.h"
#include "account/SexCell.h"
#include "account/sexChooseDelegate.h"
#include "data/net/MUserInfo.h"
#include "data/sync/SessionDraft.h"
#include "kit/widgets/PhotoCell.h"
#include "kit/widgets/TextFieldCell.h"
#include "platform/services/RemoteImageDownload.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

#include <optional>

class TextField;

// "修改个人资料": the salesperson's photo, name and sex, edited on a copy of the session's user.
// Only a save the server accepts changes the session; the back item drops every change. The
// photo travels only when one was picked here, so a photo still loading never replaces the
// one the server holds. What a save sends is kept first, and what is typed when the session
// ends is kept too: it fills the screen again the next time the same salesperson opens it, until
// the server answers the save or they leave with "back" (SessionDraft).
class EditeProfileViewController : public TableViewController, public sexChooseDelegate {
    Q_OBJECT
public:
    static constexpr int kPhotoSide = 300;
    static constexpr double kPromptSeconds = 3.0;

    explicit EditeProfileViewController(QObject* parent = nullptr);
    ~EditeProfileViewController() override;

    EditeProfileDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(EditeProfileDelegate* delegate) { delegate_.set(delegate); }

    // Made from the session's user on first use.
    MUserInfo& tmpUser();
    PhotoCell* photoCell() const { return photoCell_; }
    TextField* nameTextField() const;
    SexCell* sexCell() const { return sexCell_; }
    BarButtonItem* rightButton() const { return rightButton_; }

    void isBoyCallback() override;
    void isGirlCallback() override;
    // A picture picked for the photo row, redrawn at 300 x 300; a null one changes nothing.
    void imagePicked(const QImage& image);
    void save();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void makeCells();
    void choosePhotoSource();
    void endEditing();
    ScreenDraft typedInput();
    void showKeptInput();
    void saved(const QString& photoAddress);
    void saveFailed(const QString& message);

    std::optional<MUserInfo> tmpUser_;
    QPointer<PhotoCell> photoCell_;
    QPointer<TextFieldCell> nameCell_;
    QPointer<SexCell> sexCell_;
    QPointer<BarButtonItem> rightButton_;
    WeakDelegate<EditeProfileDelegate> delegate_;
    RemoteImageDownload photoDownload_;
    SessionDraft draft_{QStringLiteral("ownProfile")};
};
