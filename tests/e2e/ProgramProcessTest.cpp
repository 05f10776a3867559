// The Orvento3 binary itself, as its own process on the offscreen platform,
// pointed at orvento-sim with --host and --port: what the instrument sees of
// it is the whole check.
#include "tests/e2e/SimProcess.h"
#include "tests/e2e/ProgramWindow.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace orv::e2e {
namespace {

bool waitFor(const std::function<bool()>& condition, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(ProgramProcess, ConnectsAdoptsAndKeepsTheLinkAliveUntilTerminated)
{
    ensureApplication();
    SimProcess sim;
    ASSERT_TRUE(sim.started());

    // Its own preferences, single-instance guard and working folders.
    QTemporaryDir runtime, config, work;
    ASSERT_TRUE(runtime.isValid() && config.isValid() && work.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(work.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(ORV_ORVENTO3_PATH),
                  {"--host", "127.0.0.1", "--port", QString::number(sim.port())});
    ASSERT_TRUE(program.waitForStarted(10000));

    // Connected and adopted: identification, the configuration, the serial
    // number, then the calibration and the keep-alive.
    ASSERT_TRUE(waitFor([&] { return sim.count("GC") == 1 && sim.count("GN") >= 2; }, 20000)) << sim.text();
    const auto codes = sim.codes();
    const std::vector<std::string> adoption{"IG", "BG", "SM", "SC", "SD", "SS", "SY", "SB", "SP", "ST", "GN"};
    ASSERT_GE(codes.size(), adoption.size());
    EXPECT_TRUE(std::equal(adoption.begin(), adoption.end(), codes.begin())) << sim.text();
    EXPECT_EQ(sim.countLines("client "), 1);

    // Idle, it asks for the serial number about once a second and nothing else.
    const std::size_t calibrated = sim.lineCount();
    ASSERT_TRUE(waitFor([&] { return sim.count("GN", calibrated) >= 5; }, 15000)) << sim.text(calibrated);
    std::vector<SimProcess::Clock::time_point> at;
    for (const auto& c : sim.commands(calibrated))
        if (c.code == "GN")
            at.push_back(c.at);
    // The first may follow the connection's last settings closely.
    for (std::size_t i = 2; i < at.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(at[i] - at[i - 1]).count();
        EXPECT_GE(gap, 900) << "keep-alive " << i;
        EXPECT_LE(gap, 2000) << "keep-alive " << i;
    }
    EXPECT_EQ(sim.count("RM"), 0) << "no record without Start";
    EXPECT_EQ(program.state(), QProcess::Running);

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_TRUE(waitFor([&] { return sim.countLines("client closed the connection") == 1; }, 5000)) << sim.text();
}

} // namespace
} // namespace orv::e2e
