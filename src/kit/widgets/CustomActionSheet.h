#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class Button;
class ValueButton;

// The bottom selection sheet: over the dimmed key window a panel rises with an optional
// title, the options as a two-column grid of check buttons, an optional "确定" and a
// separate "取消". With a press callback it is single choice (a tap reports the option's
// index and closes the sheet); without one, taps toggle options and "确定" reports the
// chosen indexes. Cancelling ("取消" or a tap on the dimming) runs the cancel callback.
//
// The sheet itself stays an empty view; its body and its dimming button live in the key
// window. A sheet is built for one showing: once hidden it removes its parts and deletes
// itself. Until shown, its creator owns it.
class CustomActionSheet : public View {
    Q_OBJECT
public:
    using PressHandler = std::function<void(int index)>;
    using ConfirmHandler = std::function<void(const QList<int>& selectedButtons, Button* confirm)>;
    using CancelHandler = std::function<void()>;

    // An empty title means none; `values` may be shorter than `titles` (the rest carry none).
    CustomActionSheet(const QString& title, const QStringList& titles, const QStringList& values,
                      const QList<int>& selectedButtons, PressHandler action, ConfirmHandler confirm,
                      CancelHandler btnCancel);
    CustomActionSheet(const QString& title, const QStringList& titles, const QList<int>& selectedButtons,
                      PressHandler action, ConfirmHandler confirm, CancelHandler btnCancel);
    ~CustomActionSheet() override;

    View* contentView() const { return contentView_; }
    Button* backGroundView() const { return backGroundView_; }
    QList<ValueButton*> buttons() const { return buttons_; }
    // The chosen options' indexes: the preselected ones first, then in the order tapped.
    QList<int> selectedButtons() const { return selectedButtons_; }

    // Holds the sheet in `view` and raises the body to rest on the bottom edge.
    void showInView(View* view);
    // Closes the sheet without reporting anything.
    void hide();

    void disableButtonOfIndex(int index);
    // With a non-empty list, enables exactly the options whose value is in it.
    void changeStateWithItems(const QStringList& items);

private:
    void buildOptions(const QStringList& titles, const QStringList& values);
    double addConfirm(View* panel, double listHeight);
    void addCancel(double panelHeight);
    void initBackground();
    void buttonPressed(ValueButton* button);
    void onConfirm(Button* confirm);
    void onBtnCancel();
    void backGroundCloseSelectView();
    // The pressed look of "确定" and "取消": grey while the finger is down on the button.
    void onConfirmDown(Button* confirm);
    void onConfirmUp(Button* confirm);
    void onCancelDown(Button* cancel);
    void onCancelUp(Button* cancel);
    // Runs `down` while a finger is down on `button` and `up` once it is off or lifted.
    void wirePressedLook(Button* button, void (CustomActionSheet::*down)(Button*),
                         void (CustomActionSheet::*up)(Button*));
    void hide(bool animated);
    std::function<void()> closeAtOnce();

    QPointer<View> contentView_;
    QPointer<Button> backGroundView_;
    QList<ValueButton*> buttons_;
    QList<int> selectedButtons_;
    PressHandler buttonPressActionHandler_;
    ConfirmHandler buttonConfirmActionHandler_;
    CancelHandler buttonCancel_;
    double top_ = 0;
    bool hiding_ = false;
};
