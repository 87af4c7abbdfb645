/*
 * Offers the camera or the album in an action sheet and passes the tapped choice to pickFrom,
 * which checks that the device has that source before it opens the picker, and shows an alert if
 * not. Callers may also go straight to pickFrom, without the sheet.
 */
#include "kit/widgets/PhotoSourceSheet.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertPresenter.h"

void PhotoSourceSheet::show(QObject* context, ImagePicker::Picked picked, Editing editing) {
    auto* sheet = new ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                  {QStringLiteral("拍照"), QStringLiteral("从手机相册选择")});
    // With `context` as the receiver, the connection ends when it is destroyed, so the lambda
    // cannot run with a dead pointer.
    QObject::connect(sheet, &ChoiceOverlay::clickedButtonAtIndex, context,
                     [context, picked, editing](int index) {
                         if (index == 0) {
                             // AlbumOnly gives false here and true in the branch below, so it lets
                             // the user crop album pictures only.
                             pickFrom(ImagePicker::SourceType::Camera, context, picked, editing == Editing::Always);
                         } else if (index == 1) {
                             pickFrom(ImagePicker::SourceType::PhotoLibrary, context, picked,
                                      editing != Editing::None);
                         }
                     });
    sheet->showInView(nullptr);
}

void PhotoSourceSheet::pickFrom(ImagePicker::SourceType type, QObject* context, ImagePicker::Picked picked,
                                bool allowsEditing) {
    if (!ImagePicker::isSourceTypeAvailable(type)) {
        const QString message = type == ImagePicker::SourceType::Camera ? QStringLiteral("设备不支持拍照功能")
                                                                        : QStringLiteral("无法访问相册");
        AlertPresenter::current()->show({QString(), message, {QStringLiteral("知道了")}}, [](int) {});
        return;
    }
    ImagePicker::pick(type, context, std::move(picked), allowsEditing);
}
