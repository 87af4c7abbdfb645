#pragma once

#include "platform/services/RemoteImageDownload.h"
#include "platform/ui/TableViewCell.h"

class Button;
class ImageView;
class QImage;
class QString;

// The deal form's bill row: the bill photo as a thumbnail with a button over it that opens the
// photo shown in the zoom viewer. No selection highlight.
class BillTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "BillTableViewCell"
    static constexpr double kImageSide = 50;

    BillTableViewCell();

    ImageView* imgBill() const { return imgBill_; }
    Button* btnBillImg() const { return btnBillImg_; }

    // Shows "invoice" until the photo at `url` has arrived; an empty or unusable address keeps it.
    void loadPhoto(const QString& url);
    void showImage(const QImage& image);
    void showPlaceholder();

    void ChooseBillBtnClicked();

protected:
    void layoutSubviews() override;

private:
    ImageView* imgBill_;
    Button* btnBillImg_;
    RemoteImageDownload download_;
};
