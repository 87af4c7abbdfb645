#include "fakeserver/FakeCatalogueEndpoints.h"

#include "fakeserver/FakeServer.h"

#include <QJsonArray>

namespace {

FakeReply makers(const FakeRequest&, FakeData& data) {
    QJsonArray found;
    for (const FakeMaker& maker : data.makers) {
        QJsonArray series;
        for (const FakeSeries& one : maker.series) {
            series.append(QJsonObject{{"id", one.id}, {"name", one.name}});
        }
        found.append(QJsonObject{{"id", maker.id}, {"name", maker.name}, {"serieslist", series}});
    }
    return FakeReply::list(found);
}

// An unknown series has no specs.
FakeReply specs(const FakeRequest& request, FakeData& data) {
    QJsonArray found;
    for (const FakeMaker& maker : data.makers) {
        for (const FakeSeries& series : maker.series) {
            if (series.id != request.integerParam("seriesid"))
                continue;
            for (const FakeCarModel& spec : series.specs) {
                found.append(QJsonObject{{"id", spec.id}, {"name", spec.name}});
            }
        }
    }
    return FakeReply::list(found);
}

} // namespace

void FakeCatalogueEndpoints::install(FakeServer& server) {
    server.addEndpoint("getbrandandseries", makers, FakeServer::Access::Session);
    server.addEndpoint("getspecmodels", specs, FakeServer::Access::Session);
}
