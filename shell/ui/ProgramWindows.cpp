/*
 * Creates the eight dialogs that follow the main window, each parented to it so they close and are
 * deleted with it, and looks them up again by object name.
 */
#include "shell/ui/ProgramWindows.h"

#include "shell/ProgramInfo.h"

#include <cstring>

namespace orv::ui {

ProgramWindows::ProgramWindows(QWidget* mainWindow)
{
    // Window 0 is the main window itself.
    for (int i = 1; i < 9; ++i) {
        const WindowInfo& info = ProgramWindowList[i];
        auto* w = new QDialog(mainWindow);
        w->setObjectName(QString::fromLatin1(info.name));
        w->setWindowTitle(QString::fromUtf8(info.caption));
        w->resize(info.width, info.height);
        // Every window is modal except FormMeasurement.
        w->setModal(std::strcmp(info.name, "FormMeasurement") != 0);
        windows_.push_back(w);
    }
}

ProgramWindows::~ProgramWindows() = default; // owned by the main window

QDialog* ProgramWindows::window(const char* name) const
{
    // Linear search over the eight windows; the first matching object name wins.
    for (QDialog* w : windows_)
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

} // namespace orv::ui
