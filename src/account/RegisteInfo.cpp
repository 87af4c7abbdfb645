#include "account/RegisteInfo.h"

#include "account/FormCheckHelper.h"

std::optional<QString> RegisteInfo::vailable() const {
    if (dealerId <= 0) {
        return QStringLiteral("请在列表中点选正确的4s店");
    }
    for (const std::optional<QString>& problem :
         {FormCheckHelper::vailableName(salerName), FormCheckHelper::vailablePhone(salerPhone),
          FormCheckHelper::vailablePwd(salerPwd)}) {
        if (problem) {
            return problem;
        }
    }
    return std::nullopt;
}
