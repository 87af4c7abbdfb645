#pragma once

#include "kit/widgets/ZRPromptEntity.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class Image;
class TapGestureRecognizer;

// The app-wide queue of short prompts, shown one at a time in a box over the window's centre
// (or over the whole window): waits that the caller ends by hiding their type, and messages
// that end after their time. A type already waiting is not queued twice. A message only tells:
// a tap on it reaches what lies beneath, so the salesperson's work goes on under it; a wait
// takes the taps on its box (or on the whole window), and a picture takes them to hide.
class ZRPrompt : public QObject {
    Q_OBJECT
public:
    static ZRPrompt& shareInstance();

    // With the type's default duration: 2 s, or until hidden for types 0, 1, 2 and 7.
    void showPromptWithType(ZRPromptType type, const QVariant& subInfo = QVariant());
    // A type outside 0 to 8 is refused. A duration above what a timer can wait means until hidden.
    void showPromptWithType(ZRPromptType type, double forTime, const QVariant& subInfo);
    // Hides the showing prompt of that type, or else drops the first waiting one of it.
    void hidePromptWithType(ZRPromptType type);
    // Ends every wait, the one showing and those queued: at a sign-out the screens that showed
    // them are let go, and none would ever hide them. Messages, which end by themselves, stay.
    void endWaits();
    bool isPromptInfoInWaittingList(ZRPromptType type) const;

    static bool isKnownType(ZRPromptType type);
    // Seconds; infinity for a prompt shown until hidden.
    static double defaultDurationForType(ZRPromptType type);
    // A demonstration of every kind of prompt.
    static void testHUDII();

    View* maskView() const { return maskView_; }
    ProgressHUD* hud() const { return hud_; }
    std::optional<ZRPromptEntity> currentPromptInfo() const { return current_; }
    QList<ZRPromptEntity> promptWaitingList() const { return waiting_; }

private:
    ZRPrompt() = default;

    void initMaskViewAndHud();
    void resetMaskviewAndHud();
    void showFirstWaitingPrompt();
    void hudWasHidden();
    // Sets the mask and the HUD up for a prompt of `type`; a type outside 0 to 8 sets nothing.
    void prepareMaskViewAndHudWithType(ZRPromptType type, const QVariant& subInfo);
    void preparePrompt_WaitingViewFull();
    void preparePrompt_WaitingViewOnly();
    void preparePrompt_WaitingTextOnly(const QString& text);
    void preparePrompt_OneLineOnlyEx(const QString& text);
    void preparePrompt_TestOneLineOnly();
    void preparePrompt_TestTwoLineOnly();
    void preparePrompt_ImageTextOnly();
    void preparePrompt_ImageOnly(const Image& image);
    // Any subInfo that is no number counts as 0.
    void preparePrompt_Info(const QVariant& megabytes);

    // A one-line box as large as the text needs; a text wider than the window allows wraps
    // onto as many lines as it needs in the widest box.
    void onlyLineTextPrompt(const QString& text, float margin);
    // The widest a message box may be: the window's width less room on each side.
    double widestBoxWidth() const;
    // The HUD shows the text alone, `margin` inside its edge, and lets taps through.
    void preparePrompt(const QString& text, float margin);
    // Over the whole window: the named picture at its own size above the text.
    void imagePrompt(const QString& text, float margin, const QString& imageName);
    // Over the whole window: the picture fitted into 290 x 210.
    void imagePromptWithMargin(float margin, const Image& image);
    // A centred box of `size`, rounded, the HUD filling it.
    void setStyle_SingleLineText(const QSizeF& size);
    // The 223 x 123 box of the two-line messages.
    void setStyle_TwoLinesOfText();
    // A box over the whole window that a tap hides.
    void setImagePrompt();
    // The rounded corners of the boxes, which clip what they hold.
    void setSpecial();
    // The mask, and the HUD on it, take no touches until the reset after this prompt's hide.
    void letTouchesThrough();
    // The mask over the whole window, square: nothing beneath takes a touch while it shows.
    void disableUserInterAction();
    QRectF frameWithSize(const QSizeF& size) const;
    static QSizeF getStringRect(const QString& text);
    void tapToHide();

    QPointer<View> maskView_;
    QPointer<ProgressHUD> hud_;
    QPointer<TapGestureRecognizer> tap_;
    QList<ZRPromptEntity> waiting_;
    std::optional<ZRPromptEntity> current_;
    bool tapHides_ = false;
};
