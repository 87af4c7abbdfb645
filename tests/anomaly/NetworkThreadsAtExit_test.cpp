#include "support/BuildTree.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A worker thread still turning its event loop while the process destroys its globals dies
// there now and then: the network managers' threads must end with the application object.
TEST(NetworkThreadsAtExit, EndWithTheApplicationObject) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(BuildTree::path(QStringLiteral("network_exit_probe")), {home.path()});
    ASSERT_TRUE(child.waitForFinished(kWorkWaitMs)) << "the probe did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    const QByteArray printed = child.readAllStandardOutput();
    EXPECT_TRUE(printed.contains("running 2"))
        << "both transfers ran on worker threads: " << printed.constData();
    EXPECT_TRUE(printed.contains("threads 0")) << printed.constData();
}

} // namespace
