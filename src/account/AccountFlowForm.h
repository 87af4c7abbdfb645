#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

class BarButtonItem;
class Button;
class Label;
class NavigationController;
class QObject;
class TextField;
class View;
class ViewController;

// The look and the small mechanics that registration and the forgotten-password flow share:
// pages of bordered fields, the SMS-code button, the bar items of the flow's own navigation
// bar, input limits, short prompts, and the way back to the sign-in screen.
class AccountFlowForm {
public:
    static constexpr double kPromptSeconds = 3;
    // The longest new password: what typing gives at sign-in.
    static constexpr int kNewPasswordLimit = 16;
    static const QString kNewPasswordTooLongText;

    // A page of a flow's scroll view, in the pages' background colour.
    static View* makePage(const QRectF& frame);
    // A row of `frame` in `parent`: the caption at its left, the field filling the rest. The
    // row is the field's bordered background (see borderBackgrounds) and its superview.
    static TextField* addField(View* parent, const QRectF& frame, const QString& caption,
                               const QString& placeholder);
    static Label* addHint(View* parent, const QRectF& frame, const QString& text);
    // Orange while it can be pressed, grey while it waits.
    static Button* makeCodeButton(const QRectF& frame);
    // The rows' 1-point border, rounded by `cornerRadius`, clipping what they hold.
    static void borderBackgrounds(const QList<View*>& backgrounds, double cornerRadius);

    // The flow's navigation bar: navy, white title.
    static void styleBar(NavigationController* stack);
    // The bar's right item: a white text button, dimmed while disabled.
    static BarButtonItem* makeRightItem(const QString& title, QObject* target, std::function<void()> action);
    // Changes the right item's text at once, without an animation.
    static void setRightItemTitle(BarButtonItem* item, const QString& title);

    // Caps a new password (or its repetition) at kNewPasswordLimit. Typing stops there; a paste
    // that would carry it past does not land at all, since a password set longer than typing can
    // give again could never be typed at sign-in, and the prompt kNewPasswordTooLongText says why
    // nothing happened.
    static void limitNewPassword(TextField* field);

    // Every field under `root` stops editing, which hides the keyboard.
    static void endEditing(View* root);

    // One line of text over the window for `seconds`.
    static void prompt(const QString& text, double seconds = kPromptSeconds);
    // The waiting prompt that takes every touch while a request the salesperson waits for runs.
    static void showWaiting();
    static void hideWaiting();

    // The sign-in stack the flow was pushed onto (through its tab bar controller), if any.
    static NavigationController* signInStack(ViewController* screen);
};
