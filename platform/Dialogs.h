// The dialog port: message boxes and file dialogs, answered by the user in the
// program and by a script in tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv {

enum class DialogButton { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    std::string title;
    std::string initialFolder;
    std::string proposedName;
    std::string filter = "Waveform files|*.wfd"; // "description|pattern"
    std::string defaultExtension = "wfd";
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Confirmation with OK and Cancel.
    virtual DialogButton confirmOkCancel(const std::string& text) = 0;
    // Confirmation with Yes, No and Cancel.
    virtual DialogButton confirmYesNoCancel(const std::string& text) = 0;
    virtual void information(const std::string& text) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
};

} // namespace orv
