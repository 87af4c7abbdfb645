/*
 * Checks the signed-in salesperson's SMS template file as it is filled from a sign-in reply, read
 * back, edited by position and met in a form that cannot be read. Each test starts signed in
 * through the fake server, changes the file through FileOperation or directly on disk, and then
 * loads it again to see what was really stored. The welcome message is kept apart in the user
 * defaults but comes from the same reply, so some tests check both.
 */
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "detail/FileOperation.h"
#include "detail/TemplateSaveHelper.h"
#include "log/Logger.h"
#include "platform/foundation/PropertyList.h"
#include "support/BlockingFiles.h"
#include "support/FakeServerFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

// The SMS template file of the signed-in salesperson and its takeover from the sign-in reply.

namespace {

class TemplateStore : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        signInThroughServer();
    }

    // Loads the file anew on each call and keeps its order. An entry without content gives an
    // empty string instead of being skipped, so it would still show up in a comparison.
    static QStringList contents() {
        QStringList texts;
        for (const QVariant& entry : FileOperation::loadMessages()) {
            texts.append(entry.toMap().value("content").toString());
        }
        return texts;
    }

    // Builds a template in the shape of the sign-in reply, whose keys differ from those of the
    // entries in the file.
    static QJsonObject record(int type, qint64 id, const QString& content) {
        return {{"TemplateType", type}, {"TemplateId", id}, {"TemplateContent", content}};
    }
};

TEST_F(TemplateStore, SigningInTakesOverTheRepliesTemplatesBeforeItSucceeds) {
    // Nothing is waited for here: the templates must already be on disk when the sign-in in
    // SetUp() returns.
    EXPECT_EQ(contents(), QStringList{"您好，我是王晓明，本周末店内有试驾活动，欢迎到店。"});
    const QVariantMap first = FileOperation::loadMessages().first().toMap();
    EXPECT_EQ(FileOperation::idOf(first), 1);
    ASSERT_TRUE(UserDefaultOperation::welMessageDic());
    EXPECT_EQ(UserDefaultOperation::welMessageDic()->value("content").toString(),
              "感谢您的关注，我是您的专属销售顾问王晓明。");
    EXPECT_TRUE(FileOperation::templateFilePath().endsWith(
        QDir(FakeData::kDemoPhone).filePath("messageFor1001.plist")));
}

TEST_F(TemplateStore, EachKindOfSignInListLeavesTheFileAndTheWelcomeMessageAsItShould) {
    struct Case {
        const char* name;
        QJsonObject userInfo;
        QStringList file;
        bool welcome;
    };
    const QStringList old{"旧模板"};
    // The old file is replaced only when the reply brings a usable type 2 record; type 3 sets the
    // welcome message. In the last case the reply's order is kept, 9 before 8, while the type 4
    // record and record 7, which has no content, are left out.
    const QList<Case> cases{
        {"no list", QJsonObject{}, old, false},
        {"empty list", QJsonObject{{"SalesTemplateList", QJsonArray()}}, old, false},
        {"welcome and type 4 only",
         QJsonObject{{"SalesTemplateList", QJsonArray{record(3, 5, "欢迎"), record(4, 6, "其他")}}}, old, true},
        {"SMS templates",
         QJsonObject{{"SalesTemplateList",
                      QJsonArray{record(2, 9, "第二条"), record(4, 6, "其他"), record(2, 8, "第一条"),
                                 QJsonObject{{"TemplateType", 2}, {"TemplateId", 7}}}}},
         QStringList{"第二条", "第一条"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores are filled again for each case, so nothing carries over from the one before,
        // and a missing welcome message afterwards means that the call removed it.
        ASSERT_TRUE(FileOperation::saveMessages({FileOperation::entry("3", "旧模板")}));
        UserDefaultOperation::saveWelMessage(QVariantMap{{"id", 1}, {"content", "之前的欢迎语"}});
        TemplateSaveHelper::saveTemplatesWithDic(c.userInfo);
        EXPECT_EQ(contents(), c.file);
        EXPECT_EQ(UserDefaultOperation::welMessageDic().has_value(), c.welcome);
    }
}

TEST_F(TemplateStore, AnIdStoredAsNumberOrDigitsReadsAsTheSameInteger) {
    // An id that is no number reads as 0, but its entry stays in the list.
    ASSERT_TRUE(FileOperation::saveMessages({FileOperation::entry(12, "数字"), FileOperation::entry("12", "文字"),
                                             FileOperation::entry("x", "无效")}));
    const QVariantList read = FileOperation::loadMessages();
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(FileOperation::idOf(read.at(0).toMap()), 12);
    EXPECT_EQ(FileOperation::idOf(read.at(1).toMap()), 12);
    EXPECT_EQ(FileOperation::idOf(read.at(2).toMap()), 0);
}

TEST_F(TemplateStore, AnAddMakesTheDirectoryAndTheFileAndAMissingFileIsAnEmptyList) {
    // The whole directory goes, not just the file, so the add below has to create both.
    ASSERT_TRUE(QDir(UserInfo::UserDirectory()).removeRecursively());
    EXPECT_TRUE(FileOperation::loadMessages().isEmpty());
    ASSERT_TRUE(FileOperation::addMessage(FileOperation::entry("21", "新建的模板")));
    EXPECT_TRUE(QFile::exists(FileOperation::templateFilePath()));
    EXPECT_EQ(contents(), QStringList{"新建的模板"});
    ASSERT_TRUE(FileOperation::addMessage(FileOperation::entry("22", "第二个")));
    EXPECT_EQ(contents(), QStringList({"新建的模板", "第二个"}));
}

TEST_F(TemplateStore, ReplaceAndDeleteActOnTheirPositionAndIgnoreOnesOutsideTheList) {
    ASSERT_TRUE(FileOperation::saveMessages({FileOperation::entry(1, "甲"), FileOperation::entry(2, "乙")}));
    EXPECT_TRUE(FileOperation::replaceMessageForIndex(1, FileOperation::entry("2", "乙改")));
    EXPECT_EQ(contents(), QStringList({"甲", "乙改"}));
    // With two entries the valid positions are 0 and 1, so 2 is the first one past the end.
    for (int outside : {-1, 2, 99}) {
        EXPECT_FALSE(FileOperation::replaceMessageForIndex(outside, FileOperation::entry(5, "不该出现")));
        EXPECT_FALSE(FileOperation::deleteMessageForIndex(outside));
    }
    EXPECT_EQ(contents(), QStringList({"甲", "乙改"}));
    EXPECT_TRUE(FileOperation::deleteMessageForIndex(0));
    EXPECT_EQ(contents(), QStringList{"乙改"});
}

TEST_F(TemplateStore, TheFirstMessageIntroducesTheSalespersonAndTheShop) {
    MUserInfo user;
    user.companySimple = QStringLiteral("北辰");
    user.userName = QStringLiteral("王晓明");
    user.userPhone = QStringLiteral("13800000001");
    user.address = QStringLiteral("滨江路8号");
    // The "4S店" after the company's short name comes from the method, not from the user's fields.
    EXPECT_EQ(FileOperation::getInitMessages(user),
              "您好，我是北辰4S店王晓明，欢迎来店看车试驾，我将竭诚为您服务。电话：13800000001，地址：滨江路8号。");
}

TEST_F(TemplateStore, AFileNestedPastTheBoundReadsAsEmptyIsLoggedAndLeavesTheRestAlone) {
    UserDefaultOperation::saveWelMessage(QVariantMap{{"id", 1}, {"content", "欢迎语"}});
    // 1.5 MB of arrays inside arrays, which once ran the stack out when the templates opened.
    const int depth = 1500 * 1024 / 15;
    // One level takes 7 bytes to open and 8 to close, so 1500 * 1024 / 15 gives 102400 levels in
    // 1536000 bytes of arrays. Every tag is closed, which leaves the depth as the reason to refuse
    // the file.
    const QByteArray hostile = "<plist><dict><key>messageArray</key>" +
                               QByteArray("<array>").repeated(depth) +
                               QByteArray("</array>").repeated(depth) + "</dict></plist>";
    QFile file(FileOperation::templateFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(hostile);
    // Closing flushes the buffered bytes before the load reads them, and lets the same QFile be
    // opened again further down.
    file.close();

    EXPECT_TRUE(FileOperation::loadMessages().isEmpty());

    QFile log(Logger::logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(FileOperation::templateFilePath())) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("nested deeper than %1").arg(PropertyList::kMaxDepth)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), hostile) << "the file is left as it is";
    ASSERT_TRUE(UserDefaultOperation::welMessageDic());
    EXPECT_EQ(UserDefaultOperation::welMessageDic()->value("content").toString(), "欢迎语");
    // Comes after the byte comparison because it rewrites the file: the add starts from the empty
    // list that the load gave, so only the new template remains.
    ASSERT_TRUE(FileOperation::addMessage(FileOperation::entry(4, "新模板")));
    EXPECT_EQ(contents(), QStringList{"新模板"});
}

// Opening a FIFO to read normally waits for a writer, and /dev/zero never reaches an end, so a
// plain read of either would not return.
TEST_F(TemplateStore, ATemplateFileThatIsNoRegularFileReadsAsEmptyWithoutBlocking) {
    const QString path = FileOperation::templateFilePath();
    const QString fifo = path + ".fifo";
    ASSERT_TRUE(BlockingFiles::makeFifo(fifo));
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"a FIFO", [&] { return BlockingFiles::makeFifo(path); }},
        {"a link to a FIFO", [&] { return BlockingFiles::makeLink(fifo, path); }},
        {"a link to /dev/zero", [&] { return BlockingFiles::makeLink("/dev/zero", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the regular file from the sign-in, then what the previous case made. Removing a
        // link leaves its target, so the FIFO beside it survives.
        QFile::remove(path);
        ASSERT_TRUE(c.make());
        // Starts with an entry, so an empty list afterwards can only come from the load.
        QVariantList messages{"untouched"};
        ASSERT_TRUE(BlockingFiles::returnsUnaided([&] { messages = FileOperation::loadMessages(); }, {path, fifo}));
        EXPECT_TRUE(messages.isEmpty());
    }
}

} // namespace
