#pragma once

// The level the server forecasts for a customer; the same codes and texts as EMarkLevel.
enum EForecastlevel : int {
    EForecastlevelUnknown = -1,
    EForecastlevelUnrated = 0,
    EForecastlevelH = 1,
    EForecastlevelA = 2,
    EForecastlevelB = 3,
    EForecastlevelC = 4,
};
