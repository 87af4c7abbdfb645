#pragma once

#include <QWidget>

class QLabel;

// The banner of a delivered local notification: a rounded dark box across the top of the
// host window with the notification's text and, when it has one, its action word. Pressing it
// means opening the notification. It goes away by itself after a few seconds.
class LocalNotificationBanner : public QWidget {
    Q_OBJECT
public:
    LocalNotificationBanner(QWidget* host, const QString& body, const QString& action);

    QString body() const;
    QString action() const;

    // Hides it at once and lets it go.
    void dismiss();

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeInHost();

    QLabel* body_;
    QLabel* action_;
};
