#pragma once

#include "calculator/ItemViewType.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

// One calculator row: its type and the elements the type reads (texts, values, icon and
// action names, codes, a colour), counted from 1 as D1, D2, ... after the type. Elements
// past the end read as nothing; extra elements are ignored.
class ItemViewData {
public:
    ItemViewData(int type, QVariantList elements) : type_(type), elements_(std::move(elements)) {}

    int type() const { return type_; }
    const QVariantList& elements() const { return elements_; }

    QVariant element(int n) const {
        return n >= 1 && n <= elements_.size() ? elements_.at(n - 1) : QVariant();
    }
    QString text(int n) const { return element(n).toString(); }
    bool has(int n) const { return element(n).isValid(); }

private:
    int type_;
    QVariantList elements_;
};
