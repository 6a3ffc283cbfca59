#include "tests/SharedUI/ClipboardProbe.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace quorvel::test {

std::string clipboardOfOtherClient(const std::string& target)
{
    QProcess xclip;
    xclip.start("xclip", { "-selection", "clipboard", "-o", "-t", QString::fromStdString(target) });
    QElapsedTimer timer;
    timer.start();
    while (xclip.state() != QProcess::NotRunning && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(xclip.exitStatus(), QProcess::NormalExit);
    return xclip.readAllStandardOutput().toStdString();
}

} // namespace quorvel::test
