#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(UserDefaultsTest, AbsentIsDistinctFromAStoredEmptyValue) {
    KeyValueFile& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.contains("name"));
    EXPECT_FALSE(defaults.object("name").isValid());
    defaults.set("name", "");
    EXPECT_TRUE(defaults.contains("name"));
    EXPECT_EQ(defaults.string("name"), "");
    defaults.remove("name");
    EXPECT_FALSE(defaults.contains("name"));
}

TEST(UserDefaultsTest, TypedValuesSurviveAReload) {
    UserDefaults::standard().set("count", qint64(1) << 40);
    UserDefaults::standard().set("flag", true);
    UserDefaults::standard().set("ratio", 0.25);
    UserDefaults::standard().set("中文键", "值");
    KeyValueFile reread(UserDefaults::standard().path());
    EXPECT_EQ(reread.integer("count"), qint64(1) << 40);
    EXPECT_TRUE(reread.boolValue("flag"));
    EXPECT_FALSE(reread.boolValue("missing"));
    EXPECT_DOUBLE_EQ(reread.doubleValue("ratio"), 0.25);
    EXPECT_EQ(reread.string("中文键"), "值");
}

TEST(SecureStoreTest, KeepsSecretsInAnOwnerOnlyFileApartFromTheDefaults) {
    SecureStore::shared().set("token", "secret-token");
    EXPECT_FALSE(UserDefaults::standard().contains("token"));
    EXPECT_NE(SecureStore::shared().path(), UserDefaults::standard().path());
    const QFile::Permissions permissions = QFileInfo(SecureStore::shared().path()).permissions();
    EXPECT_EQ(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(SecureStore::shared().string("token"), "secret-token");
}

} // namespace
