/*
 * Runs the probe and the real program as child processes, from paths given at build time, and
 * checks the single-instance guard from the outside. A second probe must notify the first and
 * exit, and a killed first must leave nothing that blocks a later copy. A second real program must
 * exit cleanly, write no preferences and leave the first running. The program must also answer
 * help, version and bad options without a display.
 */
#include "shell/ProgramInfo.h"
#include "shell/ui/SingleInstance.h"
#include "tests/shell/QtApp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Collects standard output until the line appears. Each wait is bounded by timeoutMs, so the total
// time can be longer. The function returns false as soon as one wait brings no new output, which
// includes the process ending.
bool waitForLine(QProcess& p, const QByteArray& line, int timeoutMs)
{
    QByteArray seen;
    while (!seen.contains(line)) {
        if (!p.waitForReadyRead(timeoutMs))
            return false;
        seen += p.readAllStandardOutput();
    }
    return true;
}

} // namespace

TEST(SingleInstance, ASecondCopyTellsTheFirstAndEnds)
{
    orv::testing::qtApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    QProcess first;
    // The temporary folder is the guard's folder, so these runs meet no other copy.
    first.start(QStringLiteral(ORV_PROBE_PATH), {folder.path()});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitForLine(first, "first", 10000));

    QProcess second;
    second.start(QStringLiteral(ORV_PROBE_PATH), {folder.path()});
    // The second copy ends on its own after notifying the first.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().contains("second told"));

    // The first was told to come to the front.
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(first.readAllStandardOutput().contains("activated"));

    // With the first gone, the next copy is first again, even though the
    // lock file and the socket of a dead process may still be there.
    QProcess third;
    third.start(QStringLiteral(ORV_PROBE_PATH), {folder.path()});
    ASSERT_TRUE(waitForLine(third, "first", 10000));
    // Killing the process gives the guard no chance to clean up, so the fourth copy meets whatever
    // the third left behind.
    third.kill();
    third.waitForFinished(5000);

    QProcess fourth;
    fourth.start(QStringLiteral(ORV_PROBE_PATH), {folder.path()});
    ASSERT_TRUE(waitForLine(fourth, "first", 10000)) << "a stale lock must not block the program";
    fourth.kill();
    fourth.waitForFinished(5000);
}

TEST(SingleInstance, TheProgramItselfLeavesASecondCopyRunningNothing)
{
    orv::testing::qtApp();
    QTemporaryDir runtime; // the guard lives in the user's runtime folder
    QTemporaryDir config;  // and the preferences in the configuration folder
    QTemporaryDir work;
    ASSERT_TRUE(runtime.isValid() && config.isValid() && work.isValid());
    // The runtime and configuration folders are pointed at temporary ones, so the guard and the
    // preferences of these runs stay apart from the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(work.path());
    // Nothing listens on this port: the first copy keeps trying, untouched.
    first.start(QStringLiteral(ORV_ORVENTO3_PATH), {"--host", "127.0.0.1", "--port", "9"});
    ASSERT_TRUE(first.waitForStarted());
    const QString socket = QDir(runtime.path()).filePath(QString::fromUtf8(orv::UniqueAppStr) + ".socket");
    // Polls for the guard's socket for at most 200 times 50 ms, 10 s in all. waitForFinished
    // serves as the pause and returns early if the first copy dies.
    for (int i = 0; i < 200 && !QFile::exists(socket); ++i)
        first.waitForFinished(50);
    ASSERT_TRUE(QFile::exists(socket)) << "the first copy did not set up its guard";

    // The configuration folder's contents are listed before the second copy starts and compared
    // after it ends.
    const QStringList before = QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(work.path());
    second.start(QStringLiteral(ORV_ORVENTO3_PATH), {"--host", "127.0.0.1", "--port", "9"});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QDir(config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
        << "the second copy must not write preferences";
    // The second copy must not have stopped the first.
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(5000);
}

TEST(Program, AnswersHelpVersionAndMistakesWithoutADisplay)
{
    orv::testing::qtApp();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display and no platform set, a case passes only if the program answers before it
    // needs a window.
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    struct Case {
        QStringList args;
        int status;
        const char* out;
        const char* err;
    };
    // QByteArray::contains with an empty string is true, so an empty expected text leaves that
    // stream unchecked.
    const Case cases[] = {
        {{"--help"}, 0, "--port N", ""},
        {{"--version"}, 0, "Orvento 3", ""},
        {{"--port", "0"}, 2, "", "invalid port"},
        {{"--frobnicate"}, 2, "", "unknown option"},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORV_ORVENTO3_PATH), c.args);
        ASSERT_TRUE(p.waitForFinished(15000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().contains(c.out)) << c.args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().contains(c.err)) << c.args.join(' ').toStdString();
    }
}
