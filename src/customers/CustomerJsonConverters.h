#pragma once

#include "data/json/JsonConverter.h"

#include <QString>

// Conversions the customer and lead records share on their way in from the server and back.
class CustomerJsonConverters {
public:
    // A mark or forecast level code to its text and back; a code outside the table, or a
    // value that is no number, gives the empty text.
    static JsonConverter<QString> levelText();
    // A follow-up state code to its text and back, the same way.
    static JsonConverter<QString> stateText();
    // The full pinyin of a text (the name or the alias). Not written back: its key belongs to
    // the text itself.
    static JsonConverter<QString> fullPinYin();
};
