#include "platform/foundation/PropertyList.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

void writeValue(QXmlStreamWriter& out, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        out.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            out.writeTextElement(QStringLiteral("key"), it.key());
            writeValue(out, it.value());
        }
        out.writeEndElement();
        break;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        out.writeStartElement(QStringLiteral("array"));
        for (const QVariant& item : value.toList()) {
            writeValue(out, item);
        }
        out.writeEndElement();
        break;
    }
    case QMetaType::Bool:
        out.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out.writeTextElement(QStringLiteral("integer"), QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        out.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
        break;
    default:
        out.writeTextElement(QStringLiteral("string"), value.toString());
    }
}

// Reads the value whose start element the reader stands on, `depth` values deep (the root is
// at 1); `tooDeep` is set when a value lies past the bound.
std::optional<QVariant> readValue(QXmlStreamReader& in, int depth, bool& tooDeep) {
    if (depth > PropertyList::kMaxDepth) {
        tooDeep = true;
        return std::nullopt;
    }
    const QStringView name = in.name();
    if (name == u"dict") {
        QVariantMap map;
        while (in.readNextStartElement()) {
            if (in.name() != u"key") {
                return std::nullopt;
            }
            const QString key = in.readElementText();
            if (!in.readNextStartElement()) {
                return std::nullopt;
            }
            std::optional<QVariant> item = readValue(in, depth + 1, tooDeep);
            if (!item) {
                return std::nullopt;
            }
            map.insert(key, *item);
        }
        return map;
    }
    if (name == u"array") {
        QVariantList list;
        while (in.readNextStartElement()) {
            std::optional<QVariant> item = readValue(in, depth + 1, tooDeep);
            if (!item) {
                return std::nullopt;
            }
            list.append(*item);
        }
        return list;
    }
    if (name == u"true" || name == u"false") {
        const bool truth = name == u"true";
        in.skipCurrentElement();
        return truth;
    }
    if (name == u"integer") {
        bool ok = false;
        const qint64 number = in.readElementText().trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    if (name == u"real") {
        bool ok = false;
        const double number = in.readElementText().trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    if (name == u"string") {
        return in.readElementText();
    }
    return std::nullopt;
}

} // namespace

QByteArray PropertyList::write(const QVariant& root) {
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("plist"));
    out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(out, root);
    out.writeEndElement();
    out.writeEndDocument();
    return xml;
}

std::optional<QVariant> PropertyList::read(const QByteArray& xml, QString* why) {
    const auto nothing = [why](const QString& reason) {
        if (why) {
            *why = reason;
        }
        return std::nullopt;
    };
    QXmlStreamReader in(xml);
    if (!in.readNextStartElement() || in.name() != u"plist" || !in.readNextStartElement()) {
        return nothing(QStringLiteral("no property list"));
    }
    bool tooDeep = false;
    std::optional<QVariant> root = readValue(in, 1, tooDeep);
    if (tooDeep) {
        return nothing(QStringLiteral("values nested deeper than %1").arg(kMaxDepth));
    }
    if (in.hasError()) {
        return nothing(in.errorString());
    }
    if (!root) {
        return nothing(QStringLiteral("a value of a kind not read"));
    }
    return root;
}
