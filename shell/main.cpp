// Orvento3: the oscilloscope program.
#include "platform/posix/PosixTcpClient.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtTextMeasure.h"
#include "shell/CommandLine.h"
#include "shell/ProgramInfo.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ProgramWindows.h"
#include "shell/ui/SingleInstance.h"
#include "shell/ui/WindowLogic.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace orv;
    // The command line is read before the window system starts, so --help,
    // --version and mistakes are answered without a display.
    const CommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (cl.outcome) {
    case CommandLine::Outcome::Error:
        std::cerr << "Orvento3: " << cl.message << "\nTry 'Orvento3 --help'.\n";
        return cl.exitStatus();
    case CommandLine::Outcome::Help:
        std::cout << commandLineUsage();
        return 0;
    case CommandLine::Outcome::Version:
        std::cout << ProgramName << " " << ProgramVersion << "\n";
        return 0;
    case CommandLine::Outcome::Run:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvento"));
    QApplication::setApplicationName(QStringLiteral("Orvento"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(ProgramName));

    // A second copy brings the first to the front and ends, touching neither
    // the instrument nor the preferences.
    ui::SingleInstance guard(QString::fromUtf8(UniqueAppStr));
    if (!guard.acquire()) {
        guard.notifyFirst();
        return 0;
    }

    QtEventLoop loop;
    PosixTcpClient tcp;
    QtDialogs dialogs;
    QtSettingsStore settings;
    QtTextMeasure measure;
    const auto logic = ui::createWindowLogic({loop, tcp, dialogs, settings, measure}, cl.options);

    int status = 0;
    {
        // The nine windows, the main window first.
        ui::MainWindow form1(logic->controls(), logic->events(), logic->chart());
        dialogs.setParentWindow(&form1);
        ui::ProgramWindows others(&form1);
        QObject::connect(&guard, &ui::SingleInstance::activationRequested, &form1, &ui::MainWindow::bringToFront);
        form1.showMaximized();
        status = QApplication::exec();
    }
    return status;
}
