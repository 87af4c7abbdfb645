/*
 * Checks whether a program is found for a scheme such as sms or tel. Most tests write list files
 * and program files into a temporary tree and pass its folders straight to registryHas(). The last
 * two go through has(), which asks an installed lookup if there is one and otherwise reads the
 * folders named by the XDG variables. Those tests point all four variables at folders of their
 * own, so the registry of the machine running them has no say.
 */
#include "platform/services/SchemeHandlers.h"

#include "support/BlockingFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The desktop's registry read from a small made-up tree: a user config folder above a system
// one, and a user data folder above a system one, each data folder with its applications.
namespace {

// The four folders lie under one temporary directory that is deleted together with the object, so
// a new Registry starts empty.
struct Registry {
    QTemporaryDir root;
    QString userConfig() const { return root.path() + "/config"; }
    QString systemConfig() const { return root.path() + "/xdg"; }
    QString userData() const { return root.path() + "/local"; }
    QString systemData() const { return root.path() + "/share"; }

    void write(const QString& path, const QByteArray& text) const {
        // Missing parent folders are created first, so callers can write to any depth.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A fatal assertion may only stand in a function returning void, and it leaves just this
        // function: the calling test records the failure and goes on. Opening for writing alone
        // also empties an existing file, so a second write replaces the list.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    bool has(const QString& scheme) const {
        // The user's folder stands before the system's in both lists, and that order is what lets
        // a user's entry outweigh a system one.
        return SchemeHandlers::registryHas(scheme, {userConfig(), systemConfig()},
                                           {userData(), systemData()});
    }
};

TEST(SchemeHandlers, AProgramCountsOnlyWhenRegisteredForTheSchemeAndInstalled) {
    struct Case {
        const char* name;
        // Each function fills a registry that is still empty, so a case shows everything its
        // answer depends on.
        std::function<void(const Registry&)> make;
        bool sms;
    };
    const QByteArray program = "[Desktop Entry]\nType=Application\nExec=phone %u\n";
    const QList<Case> cases{
        {"nothing registered", [](const Registry&) {}, false},
        {"a default in the user's list",
         [&](const Registry& r) {
             r.write(r.userConfig() + "/mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/sms=phone.desktop\n");
             r.write(r.systemData() + "/applications/phone.desktop", program);
         },
         true},
        {"an added association in the system's list",
         [&](const Registry& r) {
             // The list is the system's and the program is the user's, so the two need not come
             // from the same level. The sms entry is also not the first in its group.
             r.write(r.systemConfig() + "/mimeapps.list",
                     "[Added "
                     "Associations]\nx-scheme-handler/tel=a.desktop;\nx-scheme-handler/sms=phone.desktop;\n");
             r.write(r.userData() + "/applications/phone.desktop", program);
         },
         true},
        {"a registered program that is not installed",
         [](const Registry& r) {
             // No desktop file is written for gone.desktop, so the entry alone must not count.
             r.write(r.userConfig() + "/mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/sms=gone.desktop\n");
         },
         false},
        {"another scheme only",
         [&](const Registry& r) {
             // smsto begins with sms, so a comparison by prefix would wrongly find the program.
             r.write(r.userConfig() + "/mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/smsto=phone.desktop\n");
             r.write(r.systemData() + "/applications/phone.desktop", program);
         },
         false},
        {"the applications' cache",
         [&](const Registry& r) {
             // A dash in a desktop id can stand for a subfolder: kde-phone.desktop is found as
             // applications/kde/phone.desktop.
             r.write(r.systemData() + "/applications/mimeinfo.cache",
                     "[MIME Cache]\nx-scheme-handler/sms=kde-phone.desktop;\n");
             r.write(r.systemData() + "/applications/kde/phone.desktop", program);
         },
         true},
        {"removed by the user above the cache",
         [&](const Registry& r) {
             // The program is installed and the cache names it, so only this removal in the user's
             // list can make the answer false.
             r.write(r.userConfig() + "/mimeapps.list",
                     "[Removed Associations]\nx-scheme-handler/sms=phone.desktop\n");
             r.write(r.systemData() + "/applications/mimeinfo.cache",
                     "[MIME Cache]\nx-scheme-handler/sms=phone.desktop;\n");
             r.write(r.systemData() + "/applications/phone.desktop", program);
         },
         false},
        {"a desktop id that climbs out of the folder",
         [&](const Registry& r) {
             // From share/applications the id leads to share/phone.desktop, which does exist. The
             // answer is false only if the path itself is refused.
             r.write(r.userConfig() + "/mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/sms=../phone.desktop\n");
             r.write(r.systemData() + "/phone.desktop", program);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registry registry;
        c.make(registry);
        EXPECT_EQ(registry.has("sms"), c.sms);
        EXPECT_EQ(registry.has("SMS"), c.sms) << "schemes are case-insensitive";
    }
}

TEST(SchemeHandlers, AHostileFileInTheRegistryIsSkippedWithoutBlocking) {
    const QByteArray program = "[Desktop Entry]\nType=Application\nExec=phone %u\n";
    // Each hostile thing takes the place of the user's list, above a system list that names a
    // program: the program still counts, and the call comes back by itself.
    const struct {
        const char* name;
        std::function<void(const Registry&, const QString& list)> make;
    } cases[] = {
        {"a FIFO", [](const Registry&, const QString& list) { ASSERT_TRUE(BlockingFiles::makeFifo(list)); }},
        {"a link to a FIFO",
         [](const Registry& r, const QString& list) {
             // The FIFO sits outside the config folder and only the link takes the list's place,
             // so the check has to look at what the link leads to.
             ASSERT_TRUE(BlockingFiles::makeFifo(r.root.path() + "/fifo"));
             ASSERT_TRUE(BlockingFiles::makeLink(r.root.path() + "/fifo", list));
         }},
        {"a link to /dev/zero",
         [](const Registry&, const QString& list) { ASSERT_TRUE(BlockingFiles::makeLink("/dev/zero", list)); }},
        {"a folder", [](const Registry&, const QString& list) { ASSERT_TRUE(QDir().mkpath(list)); }},
        {"one line of 100 MB",
         [](const Registry& r, const QString& list) {
             // The file begins as a valid entry, and resize() then stretches it to 104,857,600
             // bytes without a line end. ReadWrite is needed because opening for writing alone
             // would erase the entry first.
             r.write(list, "[Default Applications]\nx-scheme-handler/sms=");
             QFile file(list);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(100 * 1024 * 1024));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Registry registry;
        // The folder is made before the case runs, since a FIFO or a link is created directly
        // inside it.
        QDir().mkpath(registry.userConfig());
        c.make(registry, registry.userConfig() + "/mimeapps.list");
        registry.write(registry.systemConfig() + "/mimeapps.list",
                       "[Default Applications]\nx-scheme-handler/sms=phone.desktop\n");
        registry.write(registry.systemData() + "/applications/phone.desktop", program);
        bool has = false;
        // Opening a FIFO to read normally blocks until someone writes to it, so a reader that
        // simply opened the list would hang here. The paths passed along are the two places where
        // a case may put one.
        EXPECT_TRUE(BlockingFiles::returnsUnaided([&] { has = registry.has("sms"); },
                                                  {registry.userConfig() + "/mimeapps.list", registry.root.path() + "/fifo"}));
        // Coming back is not enough: the search has to go on to the system's list below the bad
        // one.
        EXPECT_TRUE(has);
    }
}

TEST(SchemeHandlers, LongLinesAreCutAndTheLinesAfterThemStillCount) {
    Registry registry;
    const QByteArray program = "[Desktop Entry]\nType=Application\n";
    // The tel line holds 500 x 1024 = 512,000 letters. A reader that gave up at the cut would
    // never reach the sms line after it.
    registry.write(registry.userConfig() + "/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/tel=" + QByteArray(500 * 1024, 'a') +
                       "\nx-scheme-handler/sms=phone.desktop\n");
    registry.write(registry.systemData() + "/applications/phone.desktop", program);
    EXPECT_TRUE(registry.has("sms"));
}

TEST(SchemeHandlers, AProgramWhoseDesktopFileIsNoRegularFileDoesNotCount) {
    Registry registry;
    registry.write(registry.userConfig() + "/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/sms=phone.desktop\n");
    QDir().mkpath(registry.systemData() + "/applications");
    // The registration is in order and something does exist under the program's name, so a check
    // for existence alone would accept it.
    ASSERT_TRUE(BlockingFiles::makeFifo(registry.systemData() + "/applications/phone.desktop"));
    EXPECT_FALSE(registry.has("sms"));
}

TEST(SchemeHandlers, AnInstalledLookupAnswersForTheDesktopUntilRemoved) {
    // While this lookup is installed its answers stand in for the registry, which makes the result
    // the same on every desktop.
    SchemeHandlers::setLookup([](const QString& scheme) { return scheme == "tel"; });
    EXPECT_TRUE(SchemeHandlers::has("tel"));
    EXPECT_FALSE(SchemeHandlers::has("sms"));
    // With the variables set to folders that do not exist, removing the lookup cannot uncover a
    // program installed on this machine.
    qputenv("XDG_CONFIG_HOME", "/nonexistent-config");
    qputenv("XDG_CONFIG_DIRS", "/nonexistent-xdg");
    qputenv("XDG_DATA_HOME", "/nonexistent-local");
    qputenv("XDG_DATA_DIRS", "/nonexistent-share");
    // Passing nullptr takes the lookup away, so the next has() reads the registry.
    SchemeHandlers::setLookup(nullptr);
    EXPECT_FALSE(SchemeHandlers::has("tel")) << "a registry that cannot be read has no programs";
    // The user's folder has to come before the system's, as the search gives the earlier one
    // precedence.
    EXPECT_EQ(SchemeHandlers::configDirs(), QStringList({"/nonexistent-config", "/nonexistent-xdg"}));
    EXPECT_EQ(SchemeHandlers::dataDirs(), QStringList({"/nonexistent-local", "/nonexistent-share"}));
    // The variables are process-wide, so they are cleared here before other tests run.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
        qunsetenv(name);
    }
}

TEST(SchemeHandlers, TheDesktopsAnswerFollowsAChangedRegistry) {
    Registry registry;
    qputenv("XDG_CONFIG_HOME", registry.userConfig().toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", registry.systemConfig().toLocal8Bit());
    qputenv("XDG_DATA_HOME", registry.userData().toLocal8Bit());
    qputenv("XDG_DATA_DIRS", registry.systemData().toLocal8Bit());
    SchemeHandlers::setLookup(nullptr);
    const QString list = registry.userConfig() + "/mimeapps.list";
    registry.write(registry.systemData() + "/applications/phone.desktop",
                   "[Desktop Entry]\nType=Application\n");
    // The program is installed but no list exists yet. This first answer matters, because the next
    // one must not simply repeat it.
    EXPECT_FALSE(SchemeHandlers::has("sms"));

    registry.write(list, "[Default Applications]\nx-scheme-handler/sms=phone.desktop\n");
    EXPECT_TRUE(SchemeHandlers::has("sms")) << "a program registered since the last answer counts";
    // Asking again with nothing changed has to give the same answer.
    EXPECT_TRUE(SchemeHandlers::has("sms"));

    registry.write(list, "[Default Applications]\n");
    QFile changed(list);
    // ReadWrite opens the file without emptying it, and setFileTime() needs it open.
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        changed.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    changed.close();
    EXPECT_FALSE(SchemeHandlers::has("sms")) << "nor does one taken away since";
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
        qunsetenv(name);
    }
}

} // namespace
