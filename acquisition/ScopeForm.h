// The main window's logic: the state the window's behaviour is written in and
// the parts that act on it (connection, acquisition loop, record processing,
// timebase and ranges, trigger, channel display options, default settings).
// It renders into the Controls model and the ChartModel, reaches the world only
// through the ports, and receives the window's input as FormEvents.
#pragma once

#include "acquisition/AcquisitionLoop.h"
#include "acquisition/BufferProcessing.h"
#include "acquisition/ChannelOptions.h"
#include "acquisition/Connection.h"
#include "acquisition/Defaults.h"
#include "acquisition/FormTexts.h"
#include "acquisition/HistoryView.h"
#include "acquisition/Requests.h"
#include "acquisition/TimebaseControls.h"
#include "acquisition/TriggerControls.h"
#include "demo/DemoGenerator.h"
#include "display/ChartAxes.h"
#include "display/ChartModel.h"
#include "display/DisplayState.h"
#include "link/ScopeLink.h"
#include "platform/Dialogs.h"
#include "platform/EventLoop.h"
#include "platform/SettingsStore.h"
#include "platform/TcpClient.h"
#include "platform/TextMeasure.h"
#include "shell/Controls.h"
#include "shell/FormEvents.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orv {

struct FormOptions {
    std::string host = "169.254.1.1";
    int port = 2000;
    bool demo = false;             // go straight to the demo source
    std::string workingDirectory;  // "" = the process's current directory
};

struct FormPorts {
    EventLoop& loop;
    TcpClient& tcp;
    Dialogs& dialogs;
    SettingsStore& settings;
    TextMeasure& text;
};

class ScopeForm : public FormEvents {
public:
    ScopeForm(FormPorts ports, FormOptions options);
    ~ScopeForm() override;
    ScopeForm(const ScopeForm&) = delete;
    ScopeForm& operator=(const ScopeForm&) = delete;

    // ---- ports and models ----------------------------------------------------
    EventLoop& loop;
    TcpClient& tcp;
    Dialogs& dialogs;
    SettingsStore& settings;
    TextMeasure& textMeasure;
    FormOptions options;
    ScopeLink link;
    Controls controls;
    ChartModel chart;
    DisplayState disp;
    ChartAxes axes;
    FormTexts texts;

    // ---- configuration -------------------------------------------------------
    TScope Scope;
    TScope OldScope;

    // ---- connection ----------------------------------------------------------
    bool ScopeConnected = false;
    bool DemoMode = false;
    int ConnectTimer = 0;
    std::uint8_t ConnectCount = 0;
    bool DisconnectError = false;
    bool TemporaryStop = false;

    // ---- acquisition loop and requests --------------------------------------
    bool Starting = false;
    bool Stopping = false;
    bool StopMeasurement = false;
    std::uint8_t StartingTimer = 0;
    bool ButtonStartClicked = false;
    RequestFlags requests;
    bool TPSFlag = false, ChDivFlag = false, TPSFlagDB = false;
    int Meas1Max = 0;        // points of a roll screen
    int CurrentValue = 0;    // points filled on the roll screen

    // ---- record processing ---------------------------------------------------
    int SAValue = 0;
    int SIZValue = 1400;
    std::uint8_t SynchStatus = 0;
    double MidleLine = 0.0;
    std::array<double, 4> ChMinOffcet{1, 1, 1, 1}; // ChAMinOffcet .. ChDMinOffcet

    // ---- timebase, ranges, channels ------------------------------------------
    std::vector<std::string> TPStr;                 // step texts
    std::array<std::vector<std::string>, 4> ChD;    // range texts per channel (ChD1 .. ChD4)
    bool TPSChangeGo = false;
    bool SetChDCritical = false;
    int TPSInc = 0;
    std::array<bool, 4> Synch{true, false, false, false}; // SynchA .. SynchD
    bool ChannelChange = false;
    int ChannelKey = 1;

    // ---- trigger -------------------------------------------------------------
    std::uint8_t TrigRFPM = 1;
    std::uint8_t OldTrigRFPM = 0;
    bool OneTrigRFPM = false;
    bool AutoTrigger = false;
    bool ThresholdAuto = false;
    std::uint8_t SynchroMode = 0;
    bool TrigerCritical = false;
    double PreTriggerProc = 0.0;

    // ---- display -------------------------------------------------------------
    int ZoomCountValue = 1;
    bool ZoomAllow = false;
    double ZoomMaximum = 0;
    double StartZoomX = 0;
    std::array<bool, 4> ChChangeActive{};
    bool ACDCOneClick = false;
    bool bottomAxisShown = false;

    // ---- presets and panels (features that arrive later keep their flags) ----
    int CurrentAutomotiveMode = 0;
    int AutomotiveIndex = -1;
    bool AutomotiveMode = false;
    bool AutomotiveButtonDown = false;
    int AutoButtonDown = 1;
    int oldPopMenu = 6;
    bool PanelChanelModeStarting = false;
    bool PanelScopeModeStarting = false;

    std::string Form1ModeCaption; // current automotive category text of the mode caption

    // ---- about values --------------------------------------------------------
    std::string MyScopeType = "N/A", MyScopeNum = "N/A", MyScopeMajor = "N/A", MyScopeMinor;

    // ---- shell ---------------------------------------------------------------
    bool AlreadyRun = false;
    bool ExitFromProgramm = false;
    bool CloseQueryStart = false;
    bool closeAllowed = false; // the window may close now (set by the close path)

    // ---- timers --------------------------------------------------------------
    std::unique_ptr<Timer> Timer1;  // 100 ms close retry
    std::unique_ptr<Timer> Timer2;  // 1000 ms one-shot start-up
    std::unique_ptr<Timer> Timer5;  // 600 ms connection attempts
    std::unique_ptr<Timer> Timer6;  // 1000 ms keep-alive
    std::unique_ptr<Timer> Timer7;  // 10 ms restart
    std::unique_ptr<Timer> Timer9;  // 200 ms channel-box re-enable

    // ---- demo source -----------------------------------------------------------
    SeededRandom demoRandom;
    DemoGenerator demo{demoRandom};
    // The inputs the demo generator reads from the live window.
    DemoContext demoContext();

    // ---- parts ---------------------------------------------------------------
    Connection connection;
    AcquisitionLoop acquisition;
    BufferProcessing buffers;
    TimebaseControls timebase;
    TriggerControls trigger;
    ChannelOptions channelOptions;
    Defaults defaults;
    HistoryView history;

    // ---- shared helpers ------------------------------------------------------
    // Channel k = 1..4 switched on (Ch1Checked .. Ch4Checked).
    bool chChecked(int k) const { return disp.checked[static_cast<std::size_t>(k - 1)]; }
    void setChChecked(int k, bool on) { disp.checked[static_cast<std::size_t>(k - 1)] = on; }
    bool sevenRange() const { return link.sevenRange(); }
    // Full-scale value of channel k's current range.
    double rangeOf(int k) const;
    // Lays the axes out again (SetAxis of the chart).
    void SetAxis(int dataLen, int gridDensity);
    void ClearChartValues();
    void FormResize();
    void clearTraces(); // series 0..3
    // The cylinder-one indicator on the chart (Label2).
    void showCylinderIndicator(bool on);
    // The Start and Stop pictures and the wait animation.
    void showWaitAnimation();
    void hideWaitAnimation();
    bool waitAnimationShown() const;
    bool stopShown() const;
    // Modal actions' guard: defer while Critical, else stop, act, restart.
    bool modalGuard(Request flag, bool& wasRunning);
    void restartAfterModal(bool wasRunning);
    std::string workingDirectory() const;
    // Chart position of value v (volts at the probe output) on channel k = 1..4.
    double chartY(int k, double v) const;
    // Registers the action of every deferred request that exists.
    void registerRequestActions();

    // ---- start-up and shutdown -----------------------------------------------
    void FormCreate();
    void Timer2Timer();
    void Timer1Timer();
    void FormKeyDown(int& key, ShiftState shift);

    // ---- FormEvents ----------------------------------------------------------
    void controlEvent(std::string_view control, ControlEvent event) override;
    bool dialogKey(int key) override;
    void keyDown(int& key, ShiftState shift) override;
    void resized(int width, int height) override;
    bool closeQuery() override;
    void closed() override;

    int windowWidth = 1000;
    int windowHeight = 700;
};

} // namespace orv
