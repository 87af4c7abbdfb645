/*
 * Fills the shared entry row with the texts for resending a code and passes its button press to
 * the delegate, if one is set.
 */
#include "deals/queryCodeCell.h"

#include "platform/ui/TextField.h"

#include <QLineEdit>

queryCodeCell::queryCodeCell()
    : CodeEntryCell(QStringLiteral("客户忘记识别码？发送到客户手机"), QStringLiteral("请输入客户手机号"),
                    QStringLiteral("发送")) {
    txfPhoneNum()->editor()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
}

void queryCodeCell::buttonPressed() {
    if (queryCodeDelegate* receiver = delegate()) {
        receiver->queryCodeByPhoneNumCallBack();
    }
}
