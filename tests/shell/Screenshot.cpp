// Draws the front panel into a PNG: the design in English, in the state it has
// while connected to the demo source with acquisition stopped.
#include "platform/posix/PosixTcpClient.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtTextMeasure.h"
#include "shell/ui/WindowLogic.h"
#include "shell/Controls.h"
#include "shell/LanguageRows.h"
#include "shell/MainWindowDesign.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

// Lets the window run with nothing behind it: every event is ignored, every key is zeroed, and
// every close is allowed.
class NoLogic final : public orv::FormEvents {
public:
    void controlEvent(std::string_view, orv::ControlEvent) override {}
    // Returns true for every key, unlike the recorder in the window tests, which refuses some
    // codes.
    bool dialogKey(int) override { return true; }
    void keyDown(int& key, orv::ShiftState) override { key = 0; }
    void resized(int, int) override {}
    bool closeQuery() override { return true; }
    void closed() override {}
};

// Overrides the English design state with the captions, pictures, colours, visibility and enabled
// flags of a connected demo run at rest. It must run after applyEnglishToControls, whose texts it
// replaces.
void connectedDemoState(orv::Controls& c)
{
    c.windowCaption = "Orvento 3  SN:DEMO MODE";
    c.setPicture("ImageDisconnected", 1);
    c.setVisible("LabelDemo", true);
    c.setCaption("TPSText", "1ms");
    c.setCaption("TimeTypeText", "Lab Scope");
    c.setCaption("ThresholdText", "2.40V");
    c.setCaption("PreTriggerText", "100\xC2\xB5s");
    c.setPicture("ImageAuto", 1);
    c.setPicture("ImageUpUp", 18);
    c.setPicture("ImageACheck", 1);
    c.setPicture("ImageBCheck", 1);
    c.setColor("PanelBColor", 0x2814FF);
    c.setPicture("ImageB", 4);
    c.setCaption("ChD1Text", "\xC2\xB1" "20.0V");
    c.setCaption("ChD2Text", "\xC2\xB1" "2.0A");
    c.setCaption("ChBTypeText", "20A");
    c.setCaption("ChBACText", "ZBL");
    c.setVisible("PanelZoomMove", true);
    c.setPicture("ImageFirst", 0);
    c.setPicture("ImagePrev", 3);
    c.setCaption("WaveFormPanel", "41");
    c.setColor("WaveFormPanel", 0xC9E9E6);
    c.setEnabled("WaveFormPanel", true);
    c.setCaption("MeasurementReal", "49.98Hz");
    c.setCaption("MeasurementMin", "49.90");
    c.setCaption("MeasurementMax", "50.04");
    c.setEnabled("ImageSettings", true);
    c.setEnabled("ImageHelp", true);
    c.setEnabled("ImageAbout", true);
    c.setEnabled("Image720", true);
    c.setEnabled("Imagems", true);
    c.setEnabled("ImageAutomotive", true);
}

// The program itself on the demo source: start acquisition, take the picture
// while records arrive, stop, end.
int live(const QString& file, int w, int h)
{
    // Each platform service is built here and handed to the window logic, which owns the model,
    // the event handler and the chart the window is built on.
    orv::QtEventLoop loop;
    orv::PosixTcpClient tcp;
    orv::QtDialogs dialogs;
    // The settings are kept in a file in the temporary folder.
    orv::QtSettingsStore settings(QDir::temp().filePath("orvento-screenshot.conf"));
    orv::QtTextMeasure measure;
    orv::CommandLineOptions options;
    options.demo = true;
    auto logic = orv::ui::createWindowLogic({loop, tcp, dialogs, settings, measure}, options);
    orv::ui::MainWindow window(logic->controls(), logic->events(), logic->chart());
    window.resize(w, h);
    window.show();
    // Stays false if the picture timer never fires before the loop ends.
    bool ok = false;
    // The loop runs inside the Start handler; the picture is taken from a
    // timer that fires while it runs.
    QTimer::singleShot(6000, &window, [&] {
        ok = window.grab().save(file);
        // Prints the model's visibility next to the widget's, with -1 when the window has no such
        // control.
        if (qEnvironmentVariableIsSet("ORV_SCREENSHOT_DEBUG"))
            for (const char* n : {"ImageStart", "ImageStop", "WaitGif"})
                std::printf("%s visible %d/%d\n", n, logic->controls().visible(n),
                            window.control(n) ? window.control(n)->isVisible() : -1);
        // Stop is clicked so the acquisition loop inside the Start handler can end before the
        // quit.
        window.controlEvent("ImageStop", orv::ControlEvent::Click);
        QTimer::singleShot(500, [] { QApplication::quit(); });
    });
    QTimer::singleShot(2500, &window, [&] { window.controlEvent("ImageStart", orv::ControlEvent::Click); });
    QTimer::singleShot(20000, [] { QApplication::quit(); });
    QApplication::exec();
    // Exits with 0 only when the image was written.
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a platform was given, so the picture can be drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Arguments: file, width, height, mode. Width and height are read only when both are given, so
    // "out.png 1024" still draws at 1280 by 800.
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/orvento-window.png");
    const int w = argc > 3 ? std::atoi(argv[2]) : 1280;
    const int h = argc > 3 ? std::atoi(argv[3]) : 800;
    // A fourth argument of "live" runs the real program; any other fourth argument draws the
    // disconnected look. "out.png 1024 768 off" is disconnected, while "out.png 1024 768" shows
    // the connected demo state.
    const bool disconnected = argc > 4 && std::string(argv[4]) != "live";
    if (argc > 4 && std::string(argv[4]) == "live")
        return live(file, w, h);

    orv::Controls model;
    orv::QtTextMeasure measure;
    orv::loadMainWindowDesign(model);
    orv::MainWindowTextState state;
    // The text state is chosen from the connected flag before the English texts are applied.
    state.connected = !disconnected;
    orv::applyEnglishToControls(model, measure, state);
    if (disconnected) {
        // The disconnected look is drawn by disabling these groups and buttons.
        for (const char* box : {"ScopeModeBox", "TriggerBox", "ChABox", "ChBBox", "ChCBox", "ChDBox", "TimeBox",
                                "ImageFast", "ImageSlow", "ImageOpen", "ImageSave", "ImagePrint", "ImageStart",
                                "ImageStop", "ChartModeBox", "BottomBox", "Chart1"})
            model.setEnabled(box, false);
        model.setPicture("ImageDisconnected", 4);
    } else {
        connectedDemoState(model);
    }

    NoLogic logic;
    orv::ui::MainWindow window(model, logic);
    window.resize(w, h);
    window.show();
    // Events are processed before and after the refresh so that both the show and the model state
    // are in place when grab() renders.
    QApplication::processEvents();
    window.refresh();
    QApplication::processEvents();
    // QPixmap::save picks the image format from the file's suffix.
    const bool ok = window.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok ? 0 : 1;
}
