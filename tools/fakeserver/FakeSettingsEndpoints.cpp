/*
 * Serves the settings side of the app: message templates, password change, system notices and the
 * setup parameters. install() registers the handlers by path, and the server calls them under its
 * lock with the shared data, so they read and change it without locking. Handlers behind
 * Access::Session run only after the server has matched the request's token to a user.
 */
#include "fakeserver/FakeSettingsEndpoints.h"

#include "fakeserver/FakeServer.h"

#include <QJsonArray>

namespace {

using Access = FakeServer::Access;

constexpr int kNoticePageSize = 20;

// Both the id and the owner must match, so another user's template counts as missing. The pointer
// goes into the list itself and holds only until templates are added or removed.
FakeTemplate* templateOf(FakeData& data, qint64 userId, qint64 id) {
    for (FakeTemplate& saved : data.templates) {
        if (saved.id == id && saved.userId == userId)
            return &saved;
    }
    return nullptr;
}

// Saves a new template (id 0) or changes one, and answers its id.
FakeReply saveTemplate(const FakeRequest& request, FakeData& data) {
    const qint64 userId = request.integerParam("userid");
    const qint64 id = request.integerParam("templateid");
    FakeTemplate* saved = nullptr;
    if (id == 0) {
        // The new entry starts with type 0 and no content; the assignments below fill it in just
        // as they do for an existing one.
        data.templates.append({data.nextId(), userId, 0, QString()});
        saved = &data.templates.last();
    } else if (!(saved = templateOf(data, userId, id))) {
        return FakeReply::refuse(1, "模板不存在");
    }
    saved->type = int(request.integerParam("type"));
    saved->content = request.param("content");
    return FakeReply::list({QJsonObject{{"id", saved->id}}}, "保存成功");
}

FakeReply deleteTemplate(const FakeRequest& request, FakeData& data) {
    const qint64 userId = request.integerParam("userid");
    const qint64 id = request.integerParam("templateid");
    // Looked up first because removing nothing would otherwise still be answered as a success.
    if (!templateOf(data, userId, id)) {
        return FakeReply::refuse(1, "模板不存在");
    }
    data.templates.removeIf([&](const FakeTemplate& t) { return t.id == id && t.userId == userId; });
    return FakeReply::ok(QJsonValue::Null, "删除成功");
}

FakeReply changePassword(const FakeRequest& request, FakeData& data) {
    FakeUser* user = data.userById(request.integerParam("sid"));
    // An unknown user and a wrong old password get the same answer. Both passwords arrive as
    // digests and are compared and stored as sent.
    if (!user || user->passwordDigest != request.param("password")) {
        return FakeReply::refuse(1, "原密码错误");
    }
    user->passwordDigest = request.param("newpassword");
    return FakeReply::ok(QJsonValue::Null, "密码修改成功");
}

QJsonObject noticeJson(const FakeRequest& request, const FakeNotice& notice) {
    // Works on a copy, so the stored notice keeps its placeholder and each request gets links
    // built from its own address.
    QString html = notice.html;
    html.replace(FakeNotice::kServerAddress, request.absoluteUrl(QString()));
    return {{"aid", notice.aid}, {"title", notice.title}, {"dates", notice.time}, {"content", html}};
}

// An unknown notice gets an empty list, as the API answers.
FakeReply notice(const FakeRequest& request, FakeData& data) {
    for (const FakeNotice& one : data.notices) {
        if (one.aid == request.integerParam("aid"))
            return FakeReply::list({noticeJson(request, one)});
    }
    return FakeReply::list({});
}

// The newest notices, newest first: all of them for -1, else only those newer than the id.
FakeReply noticePage(const FakeRequest& request, FakeData& data) {
    const qint64 lastId = request.integerParam("lastnoticeid");
    QJsonArray page;
    // Walks from the end of the list, so "newest first" relies on notices being stored oldest
    // first. With ids 1 to 30 and a last id of 25 the page holds 30 down to 26; with -1 it holds
    // 30 down to 11.
    for (auto it = data.notices.crbegin(); it != data.notices.crend() && page.size() < kNoticePageSize;
         ++it) {
        if (lastId == -1 || it->aid > lastId)
            page.append(noticeJson(request, *it));
    }
    return FakeReply::list(page);
}

// Both outcomes are successes without a result, so the message text alone tells them apart. A last
// id equal to the highest notice id means no update.
FakeReply noticeIsNew(const FakeRequest& request, FakeData& data) {
    const qint64 lastId = request.integerParam("lastid");
    for (const FakeNotice& one : data.notices) {
        if (one.aid > lastId)
            return FakeReply::ok(QJsonValue::Null, "系统公告有更新");
    }
    return FakeReply::ok(QJsonValue::Null, "系统公告无更新");
}

} // namespace

void FakeSettingsEndpoints::install(FakeServer& server) {
    server.addEndpoint("AddTemplate", saveTemplate, Access::Session);
    server.addEndpoint("DeleteTemplate", deleteTemplate, Access::Session);
    server.addEndpoint("changepasswordext", changePassword, Access::Session);
    server.addEndpoint("getnoticebyid", notice, Access::Session);
    server.addEndpoint("getnoticelistforpage", noticePage, Access::Session);
    // Asked at every launch, also before anyone has signed in.
    server.addEndpoint("getnoticelastidisnew", noticeIsNew);
    // Open to callers who have not signed in. Empty setup data gives an empty list, not a list
    // with one empty object.
    server.addEndpoint("getappparam", [](const FakeRequest&, FakeData& data) {
        return FakeReply::list(data.setupInfo.isEmpty() ? QJsonArray() : QJsonArray{data.setupInfo});
    });
}
