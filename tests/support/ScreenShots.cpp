#include "support/ScreenShots.h"

#include "platform/ui/View.h"

#include <QDir>

QString ScreenShots::save(QWidget* widget, const QString& name) {
    QDir().mkpath(QStringLiteral(ZELVARO_SCREENS_DIR));
    const QString path = QStringLiteral(ZELVARO_SCREENS_DIR "/%1.png").arg(name);
    auto* view = qobject_cast<View*>(widget);
    const QImage image = view ? view->snapshot(2) : widget->grab().toImage();
    return image.save(path) ? path : QString();
}
