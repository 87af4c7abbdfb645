#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QStringList>

// A plain screen with its name in large letters on a colour of its own, which writes its
// appearance callbacks into a log.
class TestPage : public ViewController {
public:
    explicit TestPage(const QString& name, QStringList* log = nullptr, const QColor& color = QColor(200, 220, 240))
        : name_(name), log_(log), color_(color) {
        setTitle(name);
    }

protected:
    void viewDidLoad() override {
        view()->setBackgroundColor(color_);
        auto* label = new Label(QRectF(20, 100, 280, 60));
        label->setText(name_);
        label->setTextAlignment(Qt::AlignCenter);
        view()->addSubview(label);
    }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    void note(const char* what) {
        if (log_) {
            log_->append(name_ + QLatin1Char(' ') + QLatin1String(what));
        }
    }

    QString name_;
    QStringList* log_;
    QColor color_;
};
