/*
 * Checks how JSON objects are turned into typed records and back, steered by the table each record
 * class returns from keyMap(). An entry ties a property name to a member and may add a different
 * JSON key and a pair of converters. Tests pass JSON to fromJson, which gives either a whole
 * record or nothing plus a text naming the field at fault, and compare what toJson writes. Engine
 * is also nested inside Car, so that single records, lists and their error paths are covered
 * together.
 */
#include "data/json/BaseData.h"

#include <QJsonDocument>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Text that is not valid JSON, or whose top level is not an object, yields an empty object here. A
// typing error in a literal therefore looks like a record with all keys missing.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// Uses both kinds of entry: "model" serves as property name and JSON key at once, while
// displacement is read from and written to "pl".
class Engine : public BaseData<Engine> {
public:
    QString model;
    std::optional<double> displacement;

    static const KeyMap& keyMap() {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid. The order of the entries is also the order in which the properties are described.
        static const KeyMap map{
            {"model", &Engine::model},
            {"displacement", &Engine::displacement, "pl"},
        };
        return map;
    }
};

// The position is the code used in JSON: 0 stands for "H" and 2 for "B". Reordering the list
// changes what the converters below read and write.
const QStringList kLevels{"H", "A", "B", "C"};

class Car : public BaseData<Car> {
public:
    // A field that is not optional keeps its initial value when its key is missing, so -1 marks an
    // id that was never read.
    qint64 id = -1;
    QString name;
    std::optional<qint64> seats;
    bool imported = false;
    qint64 boughtAt = 0;
    QString level;
    std::optional<Engine> engine;
    QList<Engine> spareEngines;
    QList<QString> tags;
    QJsonObject extra;
    QString note = "kept"; // not mapped

    static const KeyMap& keyMap() {
        static const KeyMap map{
            {"id", &Car::id, "Id"},
            {"name", &Car::name},
            {"seats", &Car::seats},
            {"imported", &Car::imported},
            {"boughtAt", &Car::boughtAt, "boughttime", JsonConverters::millisecondsToSeconds()},
            {"level", &Car::level, "level",
             {[](const QJsonValue& json) -> std::optional<QString> {
                  // toInt gives -1 for a value that is not an integer, so a wrong type and a code
                  // outside the list both end as nullopt. With four levels, code 9 takes that path
                  // and is reported as not convertible.
                  const int code = json.toInt(-1);
                  return code >= 0 && code < kLevels.size() ? std::optional<QString>(kLevels[code]) : std::nullopt;
              },
              [](const QString& label) { return QJsonValue(int(kLevels.indexOf(label))); }}},
            {"engine", &Car::engine},
            {"spareEngines", &Car::spareEngines, "spares"},
            {"tags", &Car::tags},
            {"extra", &Car::extra},
        };
        return map;
    }
};

TEST(BaseDataTest, MapsRenamedKeysConvertersNestedRecordsAndLists) {
    QString error;
    const auto car = Car::fromJson(parse(R"({"Id": 9007199254740993, "name": "吕布", "seats": 5,
        "imported": true, "boughttime": 1700000000999, "level": 2,
        "engine": {"model": "EA888", "pl": 2.0}, "spares": [{"model": "A"}, {"model": "B", "pl": "1.4"}],
        "tags": ["x", 3], "extra": {"k": [1]}, "note": "ignored"})"),
                                   &error);
    ASSERT_TRUE(car) << error.toStdString();
    // The value is 2^53 + 1, the first positive whole number a double cannot hold; a detour
    // through double would give 9007199254740992.
    EXPECT_EQ(car->id, 9007199254740993LL); // 64-bit ids survive exactly
    EXPECT_EQ(car->name, "吕布");
    EXPECT_EQ(car->seats, 5);
    EXPECT_TRUE(car->imported);
    // The milliseconds are cut off, not rounded: 1700000000999 becomes 1700000000.
    EXPECT_EQ(car->boughtAt, 1700000000);
    EXPECT_EQ(car->level, "B");
    ASSERT_TRUE(car->engine);
    EXPECT_EQ(car->engine->model, "EA888");
    EXPECT_EQ(car->engine->displacement, 2.0);
    ASSERT_EQ(car->spareEngines.size(), 2);
    EXPECT_FALSE(car->spareEngines[0].displacement);
    // This number arrived as the text "1.4"; numeric fields accept both forms.
    EXPECT_EQ(car->spareEngines[1].displacement, 1.4);
    // List items are converted one by one like single fields, so the number 3 becomes the text
    // "3".
    EXPECT_EQ(car->tags, (QList<QString>{"x", "3"}));
    EXPECT_EQ(car->extra, parse(R"({"k": [1]})"));
    EXPECT_EQ(car->note, "kept");
    EXPECT_FALSE(car->isDirty);
}

TEST(BaseDataTest, MissingKeysAndNullsLeaveFieldsUnset) {
    // An absent key and an explicit null must have the same result for each kind of field,
    // including nested records and lists.
    for (const char* json : {"{}", R"({"Id": null, "name": null, "seats": null, "engine": null, "level": null,
                                       "spares": null, "boughttime": null})"}) {
        const auto car = Car::fromJson(parse(json));
        ASSERT_TRUE(car) << json;
        EXPECT_EQ(car->id, -1);
        // Stricter than a check for empty: a null string means that nothing was assigned.
        EXPECT_TRUE(car->name.isNull());
        EXPECT_FALSE(car->seats);
        EXPECT_FALSE(car->engine);
        EXPECT_TRUE(car->spareEngines.isEmpty());
        // Given a null, the level converter would answer nullopt and fail the record. That the
        // record exists shows that a null never gets as far as the converter.
        EXPECT_EQ(car->level, "");
    }
}

TEST(BaseDataTest, ReadsNumbersAndTextsTheWayServersSendThem) {
    struct Case {
        const char* json;
        qint64 id;
        QString name;
        bool imported;
    };
    // Blanks around a number are ignored, and an integer field drops a fraction, so "45.9" gives
    // 45. For a bool, "false" and 0 are false while "1" and "yes" are true.
    const Case cases[] = {
        {R"({"Id": "42", "name": 7, "imported": "1"})", 42, "7", true},
        {R"({"Id": " 43 ", "name": 1.5, "imported": "false"})", 43, "1.5", false},
        {R"({"Id": 44.0, "name": true, "imported": 0})", 44, "true", false},
        {R"({"Id": "45.9", "name": "", "imported": "yes"})", 45, "", true},
    };
    for (const auto& c : cases) {
        QString error;
        const auto car = Car::fromJson(parse(c.json), &error);
        ASSERT_TRUE(car) << c.json << error.toStdString();
        EXPECT_EQ(car->id, c.id) << c.json;
        EXPECT_EQ(car->name, c.name) << c.json;
        EXPECT_EQ(car->imported, c.imported) << c.json;
    }
}

TEST(BaseDataTest, ReportsWhichFieldDidNotMap) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The message is put together from the outside in: property, JSON key, then the reason. A
    // nested record adds its own field after the outer one, and a list adds the position counted
    // from 0, so the 5 in "spares" is reported at [1].
    const Case cases[] = {
        {R"({"Id": {}})", R"(id ("Id"): expected an integer, got an object)"},
        {R"({"Id": "abc"})", R"(id ("Id"): expected an integer, got a text)"},
        {R"({"name": [1]})", R"(name ("name"): expected a text, got a list)"},
        {R"({"engine": [1]})", R"(engine ("engine"): expected an object, got a list)"},
        {R"({"engine": {"pl": "big"}})", R"(engine ("engine"): displacement ("pl"): expected a number, got a text)"},
        {R"({"spares": [{"model": "A"}, 5]})", R"(spareEngines ("spares"): [1]: expected an object, got a number)"},
        {R"({"level": 9})", R"(level ("level"): cannot convert 9)"},
        {R"({"boughttime": "soon"})", R"(boughtAt ("boughttime"): cannot convert soon)"},
        {R"({"tags": {}})", R"(tags ("tags"): expected a list, got an object)"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(Car::fromJson(parse(c.json), &error)) << c.json;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.json;
    }
}

TEST(BaseDataTest, WritesBackWhatItReadsAndLeavesOutUnsetOptionals) {
    // The time is a whole number of seconds on purpose, since a remainder in milliseconds would be
    // lost in reading and the round trip would not match.
    const QJsonObject original = parse(R"({"Id": 7, "name": "n", "imported": false, "boughttime": 1700000000000,
        "level": 0, "engine": {"model": "m", "pl": 1.5}, "spares": [{"model": "s"}], "tags": ["t"], "extra": {}})");
    const auto car = Car::fromJson(original);
    ASSERT_TRUE(car);
    const QJsonObject written = car->toJson();
    EXPECT_EQ(written, original); // "seats" unset stays out; "note" is not mapped
    EXPECT_FALSE(written.contains("seats"));

    Car changed = *car;
    changed.boughtAt = 1;
    changed.seats = 7;
    // The converter works both ways: 1 second is written as 1000 milliseconds.
    EXPECT_EQ(changed.toJson()["boughttime"].toInteger(), 1000);
    EXPECT_EQ(changed.toJson()["seats"].toInteger(), 7);
}

TEST(BaseDataTest, DescribesEveryMappedPropertyInOrder) {
    Engine engine;
    engine.model = "EA888";
    // An unset optional is described as (null) instead of being left out, unlike in toJson. The
    // text begins with a line break, and the last entry also ends with a comma and one.
    EXPECT_EQ(engine.descriptionAllProperty(), "\nmodel=EA888,\ndisplacement=(null),\n");
    engine.displacement = 1.8;
    EXPECT_EQ(engine.descriptionAllProperty(), "\nmodel=EA888,\ndisplacement=1.8,\n");
}

// Holds a 32-bit and a 64-bit field, because the accepted range depends on the member's type and
// not on the JSON value alone.
class Gauge : public BaseData<Gauge> {
public:
    int small = -1;
    qint64 large = -1;

    static const KeyMap& keyMap() {
        static const KeyMap map{{"small", &Gauge::small}, {"large", &Gauge::large}};
        return map;
    }
};

TEST(BaseDataTest, IntegersOutsideTheirFieldsRangeAreRefusedNotWrapped) {
    struct Case {
        const char* json;
        // An empty value here means that the whole record must be refused, not just this field.
        std::optional<int> small;
        std::optional<qint64> large;
    };
    // Limits are paired with their nearest neighbours outside the range. 4294967297 is 2^32 + 1
    // and would become 1 if it were cut to 32 bits; 9223372036854775808 is 2^63, one more than the
    // largest qint64. The lowest int is written as -2147483647 - 1 because 2147483648 itself does
    // not fit an int.
    const Case cases[] = {
        {R"({"small": 2147483647, "large": 9223372036854775807})", 2147483647, 9223372036854775807LL},
        {R"({"small": -2147483648, "large": -9223372036854775808})", -2147483647 - 1,
         std::numeric_limits<qint64>::min()},
        {R"({"large": 9223372036854774784})", -1, 9223372036854774784LL}, // the largest double below 2^63
        {R"({"large": "-9223372036854775808"})", -1, std::numeric_limits<qint64>::min()},
        {R"({"small": 4294967297})", std::nullopt, std::nullopt},
        {R"({"small": 2147483648})", std::nullopt, std::nullopt},
        {R"({"small": -2147483649})", std::nullopt, std::nullopt},
        {R"({"small": "4294967297"})", std::nullopt, std::nullopt},
        {R"({"large": 9223372036854775808})", std::nullopt, std::nullopt},
        {R"({"large": "9223372036854775808"})", std::nullopt, std::nullopt},
        {R"({"large": -9223372036854777856})", std::nullopt, std::nullopt},
        {R"({"large": 1e300})", std::nullopt, std::nullopt},
        {R"({"large": "NaN"})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        QString error;
        const auto gauge = Gauge::fromJson(parse(c.json), &error);
        // Looking at small is enough, since the refused cases in the table leave both values
        // empty.
        if (!c.small) {
            EXPECT_FALSE(gauge) << c.json;
            EXPECT_FALSE(error.isEmpty()) << c.json;
            continue;
        }
        ASSERT_TRUE(gauge) << c.json << error.toStdString();
        EXPECT_EQ(gauge->small, *c.small) << c.json;
        EXPECT_EQ(gauge->large, *c.large) << c.json;
    }
}

TEST(BaseDataTest, WholeNumbersAreIntegersWithoutAFraction) {
    struct Case {
        QJsonValue value;
        std::optional<qint64> whole;
    };
    // Stricter than reading into an integer field: "1.75" is refused here, although an id of
    // "45.9" is read as 45 above. 44.0 passes because its fraction is zero, while true is not
    // taken for 1.
    const Case cases[] = {
        {42, 42},
        {" 42 ", 42},
        {"-7", -7},
        {44.0, 44},
        {QJsonValue(qint64(9007199254740993)), 9007199254740993LL},
        {1.75, std::nullopt},
        {"1.75", std::nullopt},
        {"abc", std::nullopt},
        {"NaN", std::nullopt},
        {1e300, std::nullopt},
        {9223372036854775808.0, std::nullopt},
        {true, std::nullopt},
        {QJsonValue::Null, std::nullopt},
        {QJsonObject{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonCodecText::wholeNumber(c.value), c.whole) << JsonCodecText::describe(c.value).toStdString();
    }
}

TEST(BaseDataTest, MapsListsOfRecords) {
    QString error;
    const auto engines = Engine::fromJsonArray(QJsonDocument::fromJson(R"([{"model": "a"}, {"model": "b"}])").array());
    ASSERT_TRUE(engines);
    ASSERT_EQ(engines->size(), 2);
    EXPECT_EQ((*engines)[1].model, "b");
    // The engines have no displacement, so no "pl" is written and the output equals the input.
    EXPECT_EQ(Engine::toJsonArray(*engines), QJsonDocument::fromJson(R"([{"model": "a"}, {"model": "b"}])").array());

    // One item that does not map fails the whole list; the good first engine is not returned by
    // itself.
    EXPECT_FALSE(Engine::fromJsonArray(QJsonDocument::fromJson(R"([{"model": "a"}, "b"])").array(), &error));
    EXPECT_EQ(error, "[1]: expected an object, got a text");
}

} // namespace
