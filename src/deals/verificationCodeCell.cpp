/*
 * Fills the shared entry row with the texts for checking a code and passes its button press to the
 * delegate.
 */
#include "deals/verificationCodeCell.h"

verificationCodeCell::verificationCodeCell()
    : CodeEntryCell(QStringLiteral("客户识别码"), QStringLiteral("请输入10位客户识别码"),
                    QStringLiteral("验证")) {}

void verificationCodeCell::buttonPressed() {
    if (verificationCodeDelegate* receiver = delegate()) {
        receiver->enterVerificationCodeCallBack();
    }
}
