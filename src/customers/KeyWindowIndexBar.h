#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableIndexBar.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>

class TableControllerEx;

// The index bar of a pushed list screen: it lies on the key window, beside the list along its
// whole height at the window's right edge, so it stays put while the list scrolls. A touched
// title brings its section's header to the top of the list and shows the title in a round
// bubble in the middle of the screen, which fades when the touches end. The screen lays the
// bar on the window as it appears and takes it off as it goes; the bar dies with the helper.
class KeyWindowIndexBar : public QObject {
    Q_OBJECT
public:
    static constexpr double kBubbleSide = 60;
    static constexpr double kBubbleFadeSeconds = 0.2;

    struct Look {
        QColor text;
        QFont bubbleFont;
        QColor bubbleText;
        QColor bubbleBackground;
    };

    // Made by `screen` once its list exists; a child of the screen.
    KeyWindowIndexBar(TableControllerEx* screen, const Look& look);
    ~KeyWindowIndexBar() override;

    TableIndexBar* bar() const { return bar_; }
    // The letter bubble while a title is touched, else null.
    Label* bubble() const { return bubble_; }

    void setTitles(const QStringList& titles);
    void placeOnKeyWindow();
    void takeOffWindow();

private:
    void titleTouched(int section, const QString& title);
    void fadeBubble();

    TableControllerEx* screen_;
    Look look_;
    QPointer<TableIndexBar> bar_;
    QPointer<Label> bubble_;
};
