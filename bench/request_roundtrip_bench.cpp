// A signed GET through the request client (query, signature, envelope mapping, callbacks)
// against the fake server on its own thread, beside a bare QNetworkAccessManager GET of the
// same URL with the same headers whose reply is parsed as JSON, in the same run. The bare GET
// goes through the client's own manager, so both use the same connection and HTTP thread and
// only our layer differs.
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/ZRHttpClient.h"
#include "fakeserver/FakeServer.h"
#include "platform/foundation/Paths.h"
#include "support/FakeServerStart.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Per-request times in microseconds. The two kinds alternate within one loop so that both see
// the same machine load, and the medians keep a stray slow round trip from deciding the figure.
std::vector<double> clientSamples;
std::vector<double> bareSamples;

double signedGet(RKSHttpRequestClient* client) {
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    client->getPath(
        "start", {{"sid", "1001"}, {"os", "1"}},
        [&](const MResponseObj& response) {
            benchmark::DoNotOptimize(response.returnCode);
            done = true;
        },
        [&](RKSHttpRequestErrorType, qint64, const QString&) { done = true; });
    runUntil(done);
    return double(timer.nsecsElapsed()) / 1000.0;
}

double bareGet(QNetworkAccessManager& manager, const QNetworkRequest& request) {
    QElapsedTimer timer;
    timer.start();
    QNetworkReply* reply = manager.get(request);
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] { done = true; });
    runUntil(done);
    // The plain version of what the client does with the reply: parse it.
    benchmark::DoNotOptimize(QJsonDocument::fromJson(reply->readAll()).object());
    delete reply;
    return double(timer.nsecsElapsed()) / 1000.0;
}

void roundTrips(benchmark::State& state) {
    RKSHttpRequestClient* client = RKSHttpRequestClient::APPClient();
    QNetworkAccessManager& manager = *ZRHttpClient::APPClient()->baseClient();
    const auto prepared = ZRHttpClient::APPClient()->makeURLRequestWithMethod(
        "GET", "start", ZRHttpClient::makeParameters({{"sid", "1001"}, {"os", "1"}}));
    clientSamples.clear();
    bareSamples.clear();
    bool clientFirst = true;
    for (auto _ : state) {
        if (clientFirst) {
            clientSamples.push_back(signedGet(client));
            bareSamples.push_back(bareGet(manager, prepared->request));
        } else {
            bareSamples.push_back(bareGet(manager, prepared->request));
            clientSamples.push_back(signedGet(client));
        }
        clientFirst = !clientFirst;
    }
}

double median(std::vector<double> samples) {
    if (samples.empty()) {
        return 0;
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("zelvaro.http.info=false");
    QTemporaryDir home;
    Paths::setHome(home.path());

    FakeServer server(FakeData::demo(), FakeServer::Threading::OwnThread);
    if (!startFakeServerForTheApp(server)) {
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("signed_and_bare_get", roundTrips)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double client = median(clientSamples);
    const double bare = median(bareSamples);
    std::printf("bench signed_get_roundtrip: %.1f us, reference %.1f us, ratio %.2f (goal 1.1)\n", client, bare,
                bare > 0 ? client / bare : 0.0);
    return 0;
}
