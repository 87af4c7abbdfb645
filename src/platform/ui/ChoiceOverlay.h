#pragma once

#include "platform/ui/OverlayView.h"

#include <QStringList>

class Button;

// An overlay offering buttons by index (alerts and action sheets): a tap on a button reports
// its index through clickedButtonAtIndex, then the overlay goes and reports
// didDismissWithButtonIndex. Indexes given to it are checked; outside the buttons they stand
// for no button (-1).
class ChoiceOverlay : public OverlayView {
    Q_OBJECT
public:
    int numberOfButtons() const { return int(titles_.size()); }
    int cancelButtonIndex() const { return cancelIndex_; }
    QString buttonTitleAtIndex(int index) const;
    // The button of an index, made when the overlay was built; null outside the buttons.
    Button* buttonAtIndex(int index) const;
    void dismissWithClickedButtonIndex(int index, bool animated);

Q_SIGNALS:
    void clickedButtonAtIndex(int index);
    void didDismissWithButtonIndex(int index);

protected:
    static constexpr double ButtonHeight = 44;
    static const QColor ButtonTextColor;
    static const QColor SeparatorColor;
    static const QColor PanelColor;

    ChoiceOverlay() = default;

    // A hairline between buttons, on `parent`.
    static View* addSeparator(View* parent);

    int addTitle(const QString& title);
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    // Makes the buttons of every title (once), each reporting its index when tapped and shaded
    // while pressed; `style` finishes each one.
    void makeButtons(const std::function<void(Button*, int index)>& style);

private:
    QStringList titles_;
    QList<Button*> buttons_;
    int cancelIndex_ = -1;
};
