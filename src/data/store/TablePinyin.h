#pragma once

#include "util/TransformHelpManager.h"

#include <QString>

// The pinyin helper of the tables that search names by pinyin: the same conversion the records
// make their pinyin fields with, so a stored name and a typed one meet.
class TablePinyin {
public:
    static const TransformHelpManager::HanyuPinyinOutputFormat& hanyupinyinFormat() {
        return TransformHelpManager::shareInstance().hanyupinyinFormat();
    }
    static QString fullPinYin(const QString& text) {
        return TransformHelpManager::shareInstance().fullPinYin(text);
    }
};
