#include "support/ScreenShots.h"

#include "platform/ui/View.h"
#include "support/BuildTree.h"

#include <QDir>
#include <QSaveFile>

QString ScreenShots::save(QWidget* widget, const QString& name) {
    auto* view = qobject_cast<View*>(widget);
    return saveImage(view ? view->snapshot(2) : widget->grab().toImage(), name);
}

QString ScreenShots::saveImage(const QImage& image, const QString& name) {
    const QDir screens(BuildTree::path(QStringLiteral("build")) + QStringLiteral("/screens"));
    screens.mkpath(QStringLiteral("."));
    const QString path = screens.filePath(name + QStringLiteral(".png"));
    // Written aside and renamed into place, so a run beside this one never reads half a picture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        return QString();
    }
    return path;
}
