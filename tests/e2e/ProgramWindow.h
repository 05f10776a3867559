// The program as Orvento3 builds it, in this process: the real window logic
// (createWindowLogic) on the Qt event loop, the POSIX TCP client, the Qt
// settings store in a temporary file, the Qt text measure and the real main
// window, shown on the offscreen platform.  Only the dialogs are scripted.
// Input goes in as real mouse and key events on the widgets the window shows.
#pragma once

#include "acquisition/ScopeForm.h"
#include "platform/posix/PosixTcpClient.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtTextMeasure.h"
#include "shell/CommandLine.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WindowLogic.h"
#include "tests/acquisition/Fakes.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace orv::e2e {

// The one QApplication of the suite, on the offscreen platform.
void ensureApplication();

class ProgramWindow {
public:
    // The program pointed at 127.0.0.1:`port`, or at the demo source.
    explicit ProgramWindow(std::uint16_t port, bool demo = false, QSize size = {1280, 800});
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    // ---- input (GUI thread) -------------------------------------------------
    // A left click on the widget of the named control.  False (and nothing
    // sent) when the window does not show it or it is disabled, as a person
    // could not click it either.
    bool click(const char* control);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // ---- what the window shows (GUI thread) ---------------------------------
    QWidget* widget(const char* control) const;
    bool shown(const char* control) const;   // visible on the screen
    int picture(const char* control) const;  // the picture the widget renders
    std::string caption(const char* control) const;
    std::string title() const;
    Controls& controls() { return logic_->controls(); }
    ChartModel& chart() { return *logic_->chart(); }
    ui::MainWindow& window() { return *window_; }
    // The window logic behind the window, for state no control shows.
    ScopeForm& form() { return *form_; }

    // Connected to the instrument with acquisition stopped and the keep-alive
    // running: the state in which a person starts to work.
    bool readyToAcquire() const;
    // The Start handler is running its acquisition loop.
    bool acquiring() const { return form_->Starting; }
    // Points of channel A's trace on the chart.
    std::size_t tracePoints(int series = SeriesA) const;

private:
    // The application exists before any member that needs it.
    struct App {
        App() { ensureApplication(); }
    } app_;

public:
    testing::ScriptedDialogs dialogs;

private:
    QTemporaryDir dir_;
    QString previousDir_;
    QtEventLoop loop_;
    PosixTcpClient tcp_;
    std::unique_ptr<QtSettingsStore> settings_;
    QtTextMeasure measure_;
    std::unique_ptr<ui::WindowLogic> logic_;
    ScopeForm* form_ = nullptr;
    std::unique_ptr<ui::MainWindow> window_;
};

} // namespace orv::e2e
