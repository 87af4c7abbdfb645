#pragma once

#include <QObject>
#include <QPointer>

class Button;
class View;

// An item of a navigation bar: a view of the caller's own, or a text that the item shows as
// a button and reports through `triggered`. The item owns its view.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    explicit BarButtonItem(View* customView, QObject* parent = nullptr);
    explicit BarButtonItem(const QString& title, QObject* parent = nullptr);
    ~BarButtonItem() override;

    View* customView() const { return customView_; }
    QString title() const { return title_; }
    // What the bar shows: the custom view, or the button made for the title.
    View* view();

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

Q_SIGNALS:
    void triggered();

private:
    QPointer<View> customView_;
    QPointer<Button> button_;
    QString title_;
    bool enabled_ = true;
};
