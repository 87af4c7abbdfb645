#include "support/ScreenShots.h"

#include "platform/ui/View.h"

#include <QDir>
#include <QSaveFile>

QString ScreenShots::save(QWidget* widget, const QString& name) {
    auto* view = qobject_cast<View*>(widget);
    return saveImage(view ? view->snapshot(2) : widget->grab().toImage(), name);
}

QString ScreenShots::saveImage(const QImage& image, const QString& name) {
    QDir().mkpath(QStringLiteral(ZELVARO_SCREENS_DIR));
    const QString path = QStringLiteral(ZELVARO_SCREENS_DIR "/%1.png").arg(name);
    // Written aside and renamed into place, so a run beside this one never reads half a picture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        return QString();
    }
    return path;
}
