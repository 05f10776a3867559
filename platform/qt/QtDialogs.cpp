/*
 * Shows message boxes and file dialogs through Qt, each parented to the stored window and titled
 * with the stored title. File requests are turned into Qt form first: the pipe-separated filter
 * becomes a Qt filter string, and the initial folder and proposed name become one start path. A
 * cancelled file dialog returns no value.
 */
#include "platform/qt/QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace orv {

QString toQtFileFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts come in description and pattern pairs; a trailing description with no pattern is
    // dropped, and '*.*' becomes '*'.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    // Pairs are joined by ';;', and an empty input gives an empty filter.
    return out.join(QStringLiteral(";;"));
}

std::string withDefaultExtension(const std::string& path, const std::string& extension)
{
    if (path.empty() || extension.empty())
        return path;
    const QFileInfo info(QString::fromStdString(path));
    // Only a name without any suffix gets the extension: 'run' with 'wfd' gives 'run.wfd', while
    // 'run.csv' stays as it is.
    if (!info.suffix().isEmpty())
        return path;
    return path + "." + extension;
}

QtDialogs::QtDialogs(QWidget* parent, QString title) : parent_(parent), title_(std::move(title)) {}

DialogButton QtDialogs::confirmOkCancel(const std::string& text)
{
    const auto r = QMessageBox::question(parent_, title_, QString::fromStdString(text),
                                         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    // Any answer but Ok, including closing the box, counts as Cancel.
    return r == QMessageBox::Ok ? DialogButton::Ok : DialogButton::Cancel;
}

DialogButton QtDialogs::confirmYesNoCancel(const std::string& text)
{
    const auto r = QMessageBox::question(parent_, title_, QString::fromStdString(text),
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (r == QMessageBox::Yes)
        return DialogButton::Yes;
    if (r == QMessageBox::No)
        return DialogButton::No;
    return DialogButton::Cancel;
}

void QtDialogs::information(const std::string& text)
{
    QMessageBox::information(parent_, title_, QString::fromStdString(text));
}

namespace {
QString startPath(const FileDialogRequest& r)
{
    const QString folder = QString::fromStdString(r.initialFolder);
    const QString name = QString::fromStdString(r.proposedName);
    // Folder and name are joined only when both are given; otherwise the result is whichever one
    // is present, or an empty path.
    if (folder.isEmpty())
        return name;
    return name.isEmpty() ? folder : QDir(folder).filePath(name);
}
} // namespace

std::optional<std::string> QtDialogs::saveFile(const FileDialogRequest& request)
{
    // The program asks its own overwrite question (Yes / No / Cancel).
    const QString path = QFileDialog::getSaveFileName(parent_, QString::fromStdString(request.title),
                                                      startPath(request), toQtFileFilter(request.filter), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return std::nullopt;
    // The extension is added after the dialog returns, so the returned name can differ from the
    // one the user typed.
    return withDefaultExtension(path.toStdString(), request.defaultExtension);
}

std::optional<std::string> QtDialogs::openFile(const FileDialogRequest& request)
{
    const QString path = QFileDialog::getOpenFileName(parent_, QString::fromStdString(request.title),
                                                      startPath(request), toQtFileFilter(request.filter));
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

} // namespace orv
