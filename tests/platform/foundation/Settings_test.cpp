#include "platform/foundation/Settings.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

TEST(SettingsTest, ShipsDefaultsPointingAtLoopback) {
    EXPECT_TRUE(Settings::instance().value("api/baseUrl").startsWith("http://127.0.0.1:"));
    EXPECT_EQ(Settings::instance().value("signing/key").size(), 24);
    EXPECT_EQ(Settings::instance().value("signing/iv").toUtf8().size(), 8);
    EXPECT_EQ(Settings::instance().intValue("api/timeoutSeconds", 0), 15);
}

TEST(SettingsTest, AFileNamedInTheEnvironmentOverridesKeyByKey) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("[api]\nbaseUrl=http://127.0.0.1:9999\n");
    file.close();
    qputenv("ZELVARO_CONFIG", file.fileName().toUtf8());
    Settings::instance().reload();
    qunsetenv("ZELVARO_CONFIG");
    EXPECT_EQ(Settings::instance().value("api/baseUrl"), "http://127.0.0.1:9999");
    EXPECT_EQ(Settings::instance().value("signing/constant"), "20141103");
    Settings::instance().reload();
}

} // namespace
