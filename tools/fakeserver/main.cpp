// The fake dealer-sales API server on its own: `fakeserver --port 8765 --data demo` or
// `--data generated:20000`. It listens on 127.0.0.1 only and keeps nothing when it stops.
#include "fakeserver/FakeServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Fake dealer-sales API server for Zelvaro.");
    parser.addHelpOption();
    parser.addOption({"port", "Port on 127.0.0.1 (0: a free one).", "port", "8765"});
    parser.addOption({"data", "Data set: demo, or generated:N for N generated customers.", "set", "demo"});
    parser.process(app);

    QTextStream err(stderr);
    const QString dataSet = parser.value("data");
    FakeData data;
    if (dataSet == "demo") {
        data = FakeData::demo();
    } else if (dataSet.startsWith("generated:") && dataSet.mid(10).toInt() >= 0 && !dataSet.mid(10).isEmpty()) {
        data = FakeData::generated(dataSet.mid(10).toInt());
    } else {
        err << "unknown data set: " << dataSet << " (use demo or generated:N)\n";
        return 2;
    }

    FakeServer server(std::move(data), FakeServer::Threading::CallerThread);
    if (!server.start(quint16(parser.value("port").toUInt()))) {
        err << "cannot listen on 127.0.0.1:" << parser.value("port") << "\n";
        return 1;
    }
    QTextStream(stdout) << "fakeserver listening on " << server.baseUrl() << Qt::endl;
    return app.exec();
}
