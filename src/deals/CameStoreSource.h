#pragma once

#include <QtGlobal>

// Which screen embeds the purchase-code form. It picks the analytics events, the stack the
// store picker is pushed on and how far the table scrolls when the phone field edits.
using CameStoreSource = quint32;
namespace CameStoreSources {
constexpr CameStoreSource CameStoreSourceTraceRecord = 0;    // the follow-up editor
constexpr CameStoreSource CameStoreSourceQuickRecord = 1;    // the quick-record tab
constexpr CameStoreSource CameStoreSourceCustomerDetail = 2; // the stand-alone verify screen
} // namespace CameStoreSources
