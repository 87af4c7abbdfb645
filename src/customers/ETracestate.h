#pragma once

// Where a customer's follow-up stands, as the server codes it.
enum ETracestate : int {
    ETracestateUnknown = 0,   // "未知"
    ETracestateFollowing = 1, // "跟进中"
    ETracestateDeal = 2,      // "成交"
    ETracestateDefeat = 3,    // "战败"
    ETracestateVisit = 4,     // "到店"
};
