#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtTextMeasure.h"
#include "tests/shell/QtApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace orv;

TEST(QtEventLoop, TimersPostsAndSocketsRunFromTheQtLoop)
{
    orv::testing::qtApp();
    QtEventLoop loop;

    int posted = 0;
    loop.post([&] { ++posted; });
    EXPECT_EQ(posted, 0);
    loop.processMessages();
    EXPECT_EQ(posted, 1);

    int ticks = 0;
    auto timer = loop.createTimer(5);
    timer->setOnTick([&] { ++ticks; });
    timer->setEnabled(true);
    EXPECT_TRUE(timer->enabled());
    msdelay(loop, 60);
    EXPECT_GE(ticks, 2); // timers keep running inside a delay
    timer->setEnabled(false);
    EXPECT_FALSE(timer->enabled());

    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    int readable = 0;
    const int id = loop.watchReadable(fds[0], [&] {
        char buf[16];
        if (::read(fds[0], buf, sizeof buf) > 0)
            ++readable;
    });
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    for (int i = 0; i < 50 && readable == 0; ++i)
        loop.waitForActivity(-1, 100);
    EXPECT_EQ(readable, 1);
    loop.unwatch(id);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(QtEventLoop, ATimerMayDestroyItselfFromItsTick)
{
    orv::testing::qtApp();
    QtEventLoop loop;
    auto t = loop.createTimer(1);
    int ticks = 0;
    t->setOnTick([&] {
        ++ticks;
        t.reset();
    });
    t->setEnabled(true);
    msdelay(loop, 30);
    EXPECT_EQ(ticks, 1);
}

TEST(QtEventLoop, AWaitEndsWhenTheSocketIsReady)
{
    orv::testing::qtApp();
    QtEventLoop loop;
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    const auto t0 = loop.tickCount();
    loop.waitForActivity(fds[0], 5000, WaitFor::Readable);
    EXPECT_LT(loop.tickCount() - t0, 4000u); // it did not sit out the bound
    // Writable right away as well.
    const auto t1 = loop.tickCount();
    loop.waitForActivity(fds[1], 5000, WaitFor::Writable);
    EXPECT_LT(loop.tickCount() - t1, 4000u);
    ::close(fds[0]);
    ::close(fds[1]);
}

// A stream of replies keeps the socket ready at every wait; the window's own
// events still get their turn in between, with either kind of wait.
TEST(QtEventLoop, WaitsOnABusySocketStillRunTheQtLoop)
{
    orv::testing::qtApp();
    QtEventLoop loop;
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1); // never read: always ready
    for (const bool process : {false, true}) {
        loop.processMessages(); // the Qt loop has just had its turn
        int posted = 0;
        loop.post([&] { ++posted; });
        const auto t0 = loop.tickCount();
        while (posted == 0 && loop.tickCount() - t0 < 2000) {
            if (process)
                loop.waitAndProcess(fds[0], 50);
            else
                loop.waitForActivity(fds[0], 50);
        }
        EXPECT_EQ(posted, 1) << (process ? "waitAndProcess" : "waitForActivity");
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

// Waits keep what they need from one to the next; a descriptor number that
// comes back for a new socket is watched afresh.
TEST(QtEventLoop, AReusedDescriptorNumberIsWaitedOnAfresh)
{
    orv::testing::qtApp();
    QtEventLoop loop;
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        // Nothing to read: the wait sits out its bound in the Qt loop.
        msdelay(loop, 10); // the next wait takes the Qt loop
        loop.waitForActivity(fds[0], 20, WaitFor::Readable);
        ASSERT_EQ(::write(fds[1], "x", 1), 1);
        msdelay(loop, 10);
        const auto t0 = loop.tickCount();
        loop.waitForActivity(fds[0], 5000, WaitFor::Readable);
        EXPECT_LT(loop.tickCount() - t0, 4000u) << "round " << round;
        ::close(fds[0]);
        ::close(fds[1]);
    }
}

TEST(QtSettingsStore, KeepsNamedNumbersAndIgnoresDamage)
{
    orv::testing::qtApp();
    QTemporaryDir dir;
    const QString file = dir.filePath("Orvento.conf");
    {
        QtSettingsStore store(file);
        EXPECT_FALSE(store.readInt("Language").has_value());
        store.writeInt("Language", 3);
        store.writeInt("XGrid", -2147483647 - 1);
    }
    {
        QtSettingsStore store(file);
        EXPECT_EQ(store.readInt("Language"), 3);
        EXPECT_EQ(store.readInt("XGrid"), -2147483647 - 1);
    }
    // Values edited by hand into nonsense read as absent.
    {
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue("Software/Orvento/Pressure", "abc");
        raw.setValue("Software/Orvento/YGrid", "99999999999");
    }
    QtSettingsStore store(file);
    EXPECT_FALSE(store.readInt("Pressure").has_value());
    EXPECT_FALSE(store.readInt("YGrid").has_value());
    store.removeAll();
    EXPECT_FALSE(store.readInt("Language").has_value());
}

TEST(QtDialogs, FileFiltersAndDefaultExtension)
{
    EXPECT_EQ(toQtFileFilter("Waveform files|*.wfd"), "Waveform files (*.wfd)");
    EXPECT_EQ(toQtFileFilter("Waveform files|*.wfd|All files|*.*"), "Waveform files (*.wfd);;All files (*)");
    EXPECT_EQ(toQtFileFilter("Pictures|*.png;*.bmp"), "Pictures (*.png *.bmp)");
    EXPECT_EQ(withDefaultExtension("/tmp/run1", "wfd"), "/tmp/run1.wfd");
    EXPECT_EQ(withDefaultExtension("/tmp/run1.wfd", "wfd"), "/tmp/run1.wfd");
    EXPECT_EQ(withDefaultExtension("", "wfd"), "");
}

TEST(QtTextMeasure, MeasuresInTheFontOrItsFallback)
{
    orv::testing::qtApp();
    QtTextMeasure m;
    const FontSpec tahoma; // falls back where Tahoma is missing
    EXPECT_GT(m.width("W", tahoma), 0);
    EXPECT_GT(m.width("WW", tahoma), m.width("W", tahoma));
    EXPECT_GT(m.width("WWWWWWWWWw", tahoma), m.width("WWWWWWWWW", tahoma));
    EXPECT_EQ(m.width("", tahoma), 0);
    EXPECT_GT(m.height(tahoma), 0);
    FontSpec bold = tahoma;
    bold.bold = true;
    EXPECT_GE(m.width("Trigger", bold), m.width("Trigger", tahoma));
}
