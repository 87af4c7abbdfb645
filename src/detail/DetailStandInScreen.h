#pragma once

#include "shell/app/TitledScreen.h"

#include <QVariantMap>

// A plain titled screen standing for one the detail page opens that is not built yet. It keeps
// what the page handed over, so the hand-over can be checked and later given to the real screen.
class DetailStandInScreen : public TitledScreen {
    Q_OBJECT
public:
    DetailStandInScreen(const QString& title, QVariantMap arguments, QObject* parent = nullptr);

    const QVariantMap& arguments() const { return arguments_; }

protected:
    void viewDidLoad() override;
    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;

private:
    QVariantMap arguments_;
};
