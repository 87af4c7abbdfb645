#pragma once

// The purchase-intention level a salesperson gives a customer, as the server codes it. Its
// texts are those of LevelTransformHelper ("未知", "#级", "H级", "A级", "B级", "C级").
enum EMarkLevel : int {
    EMarkLevelUnknown = -1,
    EMarkLevelUnrated = 0, // "#级"; the server's "X级" means this too
    EMarkLevelH = 1,
    EMarkLevelA = 2,
    EMarkLevelB = 3,
    EMarkLevelC = 4,
};
