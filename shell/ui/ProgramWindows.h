// The eight windows created after the main window, in the program's order.
// Their content arrives with their features; until then each is an empty
// dialog with its caption and size.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

namespace orv::ui {

class ProgramWindows {
public:
    explicit ProgramWindows(QWidget* mainWindow);
    ~ProgramWindows();
    // By name ("UserProbeForm", "AboutBox" ...); null if unknown.
    QDialog* window(const char* name) const;
    const std::vector<QDialog*>& all() const { return windows_; }

private:
    std::vector<QDialog*> windows_;
};

} // namespace orv::ui
