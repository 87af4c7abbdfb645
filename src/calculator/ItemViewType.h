#pragma once

// The calculator's row types; a row definition's first element. Any other number (the empty
// row past a list's end reads as 0) is no row: height 0 and an empty view.
enum ItemViewType : int {
    ItemViewTypeNone = 0,
    ItemViewTypeNotice = 1,               // notice text, icon
    ItemViewTypeTextTextAction = 2,       // label, value, icon, action, cover-switch code
    ItemViewTypeTextEdit = 3,             // label, value, icon, field number
    ItemViewTypeCountBtn = 4,             // notice text, action
    ItemViewTypeTextChoose = 5,           // label, selected index, icon (unused), action
    ItemViewTypePad = 6,                  // height, colour
    ItemViewTypeTextTextActionStrong = 7, // label, value, icon, action
    ItemViewTypeTextEditArrow = 8,        // label, value, icon, field number, action
    ItemViewTypeNoticeFullAmount = 9,     // name, amount
    ItemViewTypeTextAction = 10,          // label, icon, action
    ItemViewTypeTextTextSecTitle = 11,    // label, amount
    ItemViewTypeTextText = 12,            // label, amount, cover-switch code
    ItemViewTypeInsuranceTab = 13,        // selected preset
    ItemViewTypeClearBtn = 14,            // notice text, action
    ItemViewTypeNoticeLoan = 15,          // four titles and amounts alternating, bare-price length
    ItemViewTypeTextTextGray = 16,        // label, amount
    ItemViewTypeNoticeInsurance = 17,     // first name, first amount, second name, second amount
};
