#include "fakeserver/FakeSetupEndpoints.h"

#include "fakeserver/FakeServer.h"

#include <QJsonArray>

const char* const FakeSetupEndpoints::kNoticeUpdatedMessage = "系统公告有更新";

void FakeSetupEndpoints::install(FakeServer& server) {
    server.addEndpoint("getappparam", [](const FakeRequest&, FakeData& data) { return FakeReply::list({data.setupInfo}); });
    server.addEndpoint("getnoticelastidisnew", [](const FakeRequest& request, FakeData& data) {
        const bool newer = data.newestNoticeId > 0 && request.param("lastid").toLongLong() < data.newestNoticeId;
        return FakeReply::ok(QJsonValue::Null, newer ? QString::fromUtf8(kNoticeUpdatedMessage) : QStringLiteral("暂无更新"));
    });
}
