// Dialogs on Qt: message boxes and file dialogs over the program's main window.
#pragma once

#include "platform/Dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace orv {

// "Waveform files|*.wfd|All files|*.*" -> "Waveform files (*.wfd);;All files (*)".
// Patterns separated by ';' become space-separated.
QString toQtFileFilter(const std::string& filter);
// The chosen name with the default extension added when it has none.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr, QString title = QStringLiteral("Orvento 3"));
    void setParentWindow(QWidget* parent) { parent_ = parent; }

    DialogButton confirmOkCancel(const std::string& text) override;
    DialogButton confirmYesNoCancel(const std::string& text) override;
    void information(const std::string& text) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;

private:
    QPointer<QWidget> parent_;
    QString title_;
};

} // namespace orv
