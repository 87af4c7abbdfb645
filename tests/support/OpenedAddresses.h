#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

// While it lives, takes every http, https, ftp and javascript address the app hands to the
// system to open, and keeps it instead of opening it.
class OpenedAddresses : public QObject {
    Q_OBJECT
public:
    OpenedAddresses();
    ~OpenedAddresses() override;

    QStringList opened;

public Q_SLOTS:
    void open(const QUrl& url);
};
