#include "deals/DealFormStandIn.h"

#include "deals/TextTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "shell/widgets/ZRPrompt.h"

namespace {

const QString kBillCell = QStringLiteral("BillTableViewCell");
constexpr double kBillImageSide = 50;

} // namespace

DealFormStandIn::DealFormStandIn(const QSizeF& customViewSize, QObject* parent)
    : ViewController(parent),
      customTableView_(new TableView(TableView::Style::Plain, QRectF(QPointF(0, 0), customViewSize))) {
    customTableView_->setDelegate(this);
    customTableView_->setDataSource(this);
    customTableView_->setTableFooterView(new View);
}

DealFormStandIn::~DealFormStandIn() {
    if (customTableView_ && !customTableView_->parentWidget()) {
        delete customTableView_;
    }
}

void DealFormStandIn::uploadDealInfoWithId(qint64, qint64) {
    fail(customerName_.isEmpty() ? QStringLiteral("请选择客户") : QStringLiteral("成交记录暂未开放上传"));
}

void DealFormStandIn::clearTableView() {
    customerName_.clear();
    customerPhoneNum_.clear();
    customTableView_->reloadData();
}

void DealFormStandIn::fail(const QString& message) {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kCheckPromptSeconds, message);
    if (ClinchDealDelegate* host = delegate()) {
        host->uploadDealInfoFail();
    }
}

QList<DealFormStandIn::Row> DealFormStandIn::rows() const {
    switch (type_) {
    case ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord:
        return {Row::Customer, Row::Vin, Row::Date, Row::Car, Row::Bill};
    case ClinchDealTableViewTypes::ClinchDealTableViewTypeTraceRecord:
    case ClinchDealTableViewTypes::ClinchDealTableViewTypeUploadBill:
        return {Row::Vin, Row::Date, Row::Car, Row::Bill};
    default:
        return {};
    }
}

int DealFormStandIn::numberOfRowsInSection(TableView*, int) {
    return int(rows().size());
}

TableViewCell* DealFormStandIn::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    const Row row = rows().value(indexPath.row);
    if (row == Row::Bill) {
        auto* cell = new TableViewCell(TableViewCell::Style::Default, kBillCell);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        auto* bill = new ImageView(Image::named(QStringLiteral("invoice")));
        bill->setFrame(QRectF(15, (kBillRowHeight - kBillImageSide) / 2, kBillImageSide, kBillImageSide));
        bill->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        cell->contentView()->addSubview(bill);
        return cell;
    }
    struct Look {
        QString caption;
        QString placeholder;
        QString value;
    };
    const Look look = row == Row::Customer ? Look{QStringLiteral("选择客户"), QString(), customerName_}
                      : row == Row::Vin ? Look{QStringLiteral("车架号"), QStringLiteral("输入车架号"), vin_}
                      : row == Row::Date
                          ? Look{QStringLiteral("成交日期"), QStringLiteral("输入成交日期"), dealDate_}
                          : Look{QStringLiteral("购买车型"), QStringLiteral("选择车型"), specname_};
    auto* cell = new TextTableViewCell(QString());
    cell->lbText()->setText(look.caption);
    cell->txfContent()->setPlaceholder(look.placeholder);
    cell->setFieldText(look.value);
    cell->setFieldEditable(false);
    return cell;
}

double DealFormStandIn::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return rows().value(indexPath.row) == Row::Bill ? kBillRowHeight : kRowHeight;
}
