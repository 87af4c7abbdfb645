#pragma once

// How a salesperson reached a customer, as the server codes it; other codes have no text.
enum EContactType : unsigned int {
    EContactTypePhone = 1,        // "电话联系"
    EContactTypeSMS = 2,          // "短信联系"
    EContactTypeAssigned = 6,     // "分配客户"
    EContactTypeForwarded = 7,    // "转发客户"
    EContactTypePurchaseCode = 8, // "验证购车码"
};
