#pragma once

#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "shell/widgets/ZRPromptEntity.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class TapGestureRecognizer;

// The app-wide queue of short prompts, shown one at a time in a box over the window's centre
// (or over the whole window): waits that the caller ends by hiding their type, and messages
// that end after their time. A type already waiting is not queued twice.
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
    void prepareMaskViewAndHudWithType(ZRPromptType type, const QVariant& subInfo);
    void setBoxStyle(const QSizeF& size);
    void setTwoLineStyle(double margin, const QString& text);
    void setImagePrompt();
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
