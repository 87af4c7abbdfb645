#pragma once

#include "deals/BrandData.h"
#include "kit/base/BaseTableController.h"

// A list of car brands, "品牌选择", that no screen opens: deals name the maker of the car-model
// drawer as their brand instead. Its table has no sections, so it shows an empty list.
class BrandSelectController : public BaseTableController {
    Q_OBJECT
public:
    explicit BrandSelectController(QObject* parent = nullptr);

    const BrandData& data() const { return data_; }

    View* createTitleView() override;

protected:
    void viewDidLoad() override;

private:
    BrandData data_;
};
