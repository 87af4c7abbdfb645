#pragma once

#include "data/json/JsonConverter.h"

#include <QString>

// Conversions of the customer-detail records on their way in from the server.
class DetailJsonConverters {
public:
    // A time in milliseconds to its time of day, "HH:mm" in the device's time zone. Not written
    // back: its key belongs to the time itself.
    static JsonConverter<QString> timeOfDay();
};
