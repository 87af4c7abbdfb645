#include "support/BuildTree.h"
#include "support/CrashReport.h"
#include "support/FreshHomeListener.h"

#include "platform/ui/Animator.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    CrashReport::install(QFile::encodeName(BuildTree::path(QStringLiteral("build")) + QStringLiteral("/test-crashes.log")).constData());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // Animations finish at once, so tests see the end state right after the change.
    Animator::setInstant(true);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomeListener);
    testing::UnitTest::GetInstance()->listeners().Append(new CrashReport);
    return RUN_ALL_TESTS();
}
