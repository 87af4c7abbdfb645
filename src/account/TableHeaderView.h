#pragma once

#include "platform/services/RemoteImageDownload.h"
#include "platform/ui/View.h"

class ImageView;
class Label;

// The user center's header: the signed-in salesperson's photo as a circle, name, sex, phone
// number and dealer. A tap on it opens the profile editor (its owner attaches the tap).
class TableHeaderView : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 107;

    explicit TableHeaderView(double width);

    ImageView* imgHeaderView() const { return imgHeaderView_; }
    Label* lbName() const { return lbName_; }
    Label* lbPhoneNumber() const { return lbPhoneNumber_; }
    Label* lbCompany() const { return lbCompany_; }
    Label* lbSex() const { return lbSex_; }

    // Fills the header from the session's user; the photo loads over the placeholder of the
    // user's sex.
    void refreshUserCenterHeaderView();

protected:
    void layoutSubviews() override;

private:
    Label* addLabel(const QFont& font, const QColor& color);

    ImageView* imgHeaderView_;
    Label* lbName_;
    Label* lbPhoneNumber_;
    Label* lbCompany_;
    Label* lbSex_;
    ImageView* arrow_;
    RemoteImageDownload photoDownload_;
};
