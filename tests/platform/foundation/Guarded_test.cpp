#include "platform/foundation/Guarded.h"

#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One way of calling through a guarded callable: `make` binds a recording callable to the
// context and answers a call with fixed arguments, so the context can be destroyed between
// making it and calling it.
struct Case {
    const char* name;
    std::function<std::function<void()>(QObject*, QStringList&)> make;
    QStringList expected;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table{
        {"no arguments",
         [](QObject* context, QStringList& seen) -> std::function<void()> {
             return guarded(context, [&seen] { seen << "ran"; });
         },
         {"ran"}},
        {"a value and a reference",
         [](QObject* context, QStringList& seen) -> std::function<void()> {
             auto call = guarded(context, [&seen](int number, const QString& text) {
                 seen << QString::number(number) << text;
             });
             return [call] { call(7, QStringLiteral("seven")); };
         },
         {"7", "seven"}},
        {"stored as a std::function of a record",
         [](QObject* context, QStringList& seen) -> std::function<void()> {
             std::function<void(const QVariantMap&)> call =
                 guarded(context, [&seen](const QVariantMap& record) { seen << record.value("name").toString(); });
             return [call] { call({{"name", QStringLiteral("王伟")}}); };
         },
         {"王伟"}},
        {"a move-only argument",
         [](QObject* context, QStringList& seen) -> std::function<void()> {
             auto call = guarded(context, [&seen](std::unique_ptr<int> value) { seen << QString::number(*value); });
             return [call]() mutable { call(std::make_unique<int>(42)); };
         },
         {"42"}},
        {"a mutable callable keeps its state between calls",
         [](QObject* context, QStringList& seen) -> std::function<void()> {
             auto call = guarded(context, [&seen, count = 0]() mutable { seen << QString::number(++count); });
             return [call]() mutable {
                 call();
                 call();
             };
         },
         {"1", "2"}},
    };
    return table;
}

TEST(GuardedTest, RunsWithItsArgumentsWhileTheContextLives) {
    for (const Case& entry : cases()) {
        SCOPED_TRACE(entry.name);
        QObject context;
        QStringList seen;
        entry.make(&context, seen)();
        EXPECT_EQ(seen, entry.expected);
    }
}

TEST(GuardedTest, DoesNothingOnceTheContextIsDestroyed) {
    for (const Case& entry : cases()) {
        SCOPED_TRACE(entry.name);
        auto context = std::make_unique<QObject>();
        QStringList seen;
        const std::function<void()> call = entry.make(context.get(), seen);
        context.reset();
        call();
        EXPECT_TRUE(seen.isEmpty());
    }
}

TEST(GuardedTest, ANullContextNeverRuns) {
    for (const Case& entry : cases()) {
        SCOPED_TRACE(entry.name);
        QStringList seen;
        entry.make(nullptr, seen)();
        EXPECT_TRUE(seen.isEmpty());
    }
}

TEST(GuardedTest, CopiesFollowTheSameContext) {
    auto context = std::make_unique<QObject>();
    int calls = 0;
    const auto original = guarded(context.get(), [&calls] { ++calls; });
    const auto copy = original;
    copy();
    context.reset();
    original();
    copy();
    EXPECT_EQ(calls, 1);
}

} // namespace
