#include "platform/services/PictureFileDialog.h"

#include "platform/services/PhotoAlbum.h"
#include "platform/services/PictureDecoder.h"

#include <QFileDialog>

namespace {

void desktopDialog(QWidget* parent, PictureFileDialog::Chosen chosen) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("选择图片"), PhotoAlbum::folder());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(
        QStringLiteral("图片 (%1)").arg(PictureDecoder::nameFilters().join(QLatin1Char(' '))));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Either the file or the cancel is reported, once.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen, answered](const QString& path) {
        *answered = true;
        chosen(path);
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [chosen, answered] {
        if (!*answered) {
            *answered = true;
            chosen(QString());
        }
    });
    dialog->open();
}

PictureFileDialog::Chooser& currentChooser() {
    static PictureFileDialog::Chooser chooser = desktopDialog;
    return chooser;
}

} // namespace

void PictureFileDialog::open(QWidget* parent, Chosen chosen) {
    currentChooser()(parent, std::move(chosen));
}

void PictureFileDialog::setChooser(Chooser chooser) {
    currentChooser() = chooser ? std::move(chooser) : Chooser(desktopDialog);
}
