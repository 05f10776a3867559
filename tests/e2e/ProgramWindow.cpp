/*
 * Builds the one QApplication for the suite and then the program's window logic and main window
 * inside a temporary working folder. Tests find widgets by object name and send real mouse and key
 * events to them. Lookups return a null widget, -1 or an empty caption when no matching control
 * exists. The destructor takes things down in the reverse order they were built.
 */
#include "tests/e2e/ProgramWindow.h"

#include "shell/ui/PanelWidgets.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace orv::e2e {

void ensureApplication()
{
    // Static because QApplication keeps argc and argv and uses them for as long as it lives.
    static int argc = 1;
    static char name[] = "e2e_tests";
    static char* argv[] = {name, nullptr};
    // Setting the platform only when it is unset lets a platform already chosen in the environment
    // win; it must happen before the QApplication is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: objects Qt keeps until exit must not outlive it.
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Orvento"));
        QApplication::setApplicationName(QStringLiteral("Orvento"));
        return a;
    }();
    (void)app;
}

ProgramWindow::ProgramWindow(std::uint16_t port, bool demo, QSize size)
{
    // The program keeps its folders below the working directory.
    previousDir_ = QDir::currentPath();
    // Switched before the logic is created, so any folders it makes end up in the temporary
    // folder; the destructor switches back.
    QDir::setCurrent(dir_.path());
    settings_ = std::make_unique<QtSettingsStore>(dir_.filePath(QStringLiteral("Orvento.conf")));

    CommandLineOptions options;
    options.host = "127.0.0.1";
    options.port = port;
    options.demo = demo;
    logic_ = ui::createWindowLogic({loop_, tcp_, dialogs, *settings_, measure_}, options);
    form_ = dynamic_cast<ScopeForm*>(&logic_->events());
    window_ = std::make_unique<ui::MainWindow>(logic_->controls(), logic_->events(), logic_->chart());
    window_->resize(size);
    window_->show();
}

ProgramWindow::~ProgramWindow()
{
    // The window was built on the logic's controls, events and chart, so it goes first; the
    // working folder is restored only after both are gone.
    window_.reset();
    logic_.reset();
    QDir::setCurrent(previousDir_);
}

QWidget* ProgramWindow::widget(const char* control) const
{
    return window_->findChild<QWidget*>(QString::fromLatin1(control));
}

bool ProgramWindow::shown(const char* control) const
{
    const QWidget* w = widget(control);
    return w && w->isVisible();
}

bool ProgramWindow::click(const char* control)
{
    QWidget* w = widget(control);
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    // A click at the widget's centre, the same as a person clicking it.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    return true;
}

void ProgramWindow::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window_.get(), key, modifiers);
}

int ProgramWindow::picture(const char* control) const
{
    const auto* v = dynamic_cast<const ui::PanelControl*>(widget(control));
    return v ? v->state().picture : -1;
}

std::string ProgramWindow::caption(const char* control) const
{
    const auto* v = dynamic_cast<const ui::PanelControl*>(widget(control));
    return v ? v->state().caption : std::string();
}

std::string ProgramWindow::title() const
{
    return window_->windowTitle().toStdString();
}

bool ProgramWindow::readyToAcquire() const
{
    // The channel column rests 200 ms after the connection's range and
    // timebase settings; then the window is settled.
    return form_->ScopeConnected && !form_->Starting && form_->Timer6->enabled() && !form_->Timer9->enabled() &&
           shown("ImageStart") && widget("ImageStart")->isEnabled() && widget("ChannelBox")->isEnabled();
}

std::size_t ProgramWindow::tracePoints(int series) const
{
    return logic_->chart()->series[static_cast<std::size_t>(series)].count();
}

} // namespace orv::e2e
