// One QApplication for the Qt tests of this suite, on the offscreen platform
// unless another is asked for.
#pragma once

#include <QApplication>

namespace orv::testing {

inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the test devices Qt creates must not outlive it at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace orv::testing
