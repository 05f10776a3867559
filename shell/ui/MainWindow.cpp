/*
 * Drives the front panel from the Controls model and forwards input to FormEvents. refresh is the
 * one path for model changes to reach the screen: it runs on a 30 ms timer and after each
 * forwarded event, applying a control's state only when it differs from the copy kept in its
 * Entry. Input goes the other way through controlEvent, the application-wide key filter and the
 * close and resize handlers, each calling FormEvents first and refreshing after.
 */
#include "shell/ui/MainWindow.h"

#include "platform/qt/QtTextMeasure.h"
#include "shell/ui/KeyMapping.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace orv::ui {

MainWindow::MainWindow(Controls& controls, FormEvents& events, ChartModel* chart, QWidget* parent)
    : QMainWindow(parent), model_(controls), events_(events), chartModel_(chart)
{
    registerTahomaFallback();
    setObjectName(QStringLiteral("Form1"));
    setMinimumSize(1000, 700);
    resize(1280, 800);
    buildPanel();

    // Keys go to the window logic before any control sees them.
    qApp->installEventFilter(this);

    poll_ = new QTimer(this);
    poll_->setInterval(30);
    connect(poll_, &QTimer::timeout, this, &MainWindow::refresh);
    poll_->start();
    refresh();
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

void MainWindow::add(PanelControl* view)
{
    Entry e;
    e.view = view;
    e.apply = [view](const ControlState& s) { view->applyState(s); };
    views_[view->controlName()] = std::move(e);
}

PanelControl* MainWindow::control(std::string_view name) const
{
    auto it = views_.find(name);
    return it == views_.end() ? nullptr : it->second.view;
}

void MainWindow::refresh()
{
    const QString caption = QString::fromStdString(model_.windowCaption);
    // Comparing the live title too puts the model's caption back if something else changed the
    // title.
    if (model_.windowCaption != renderedCaption_ || windowTitle() != caption) {
        renderedCaption_ = model_.windowCaption;
        setWindowTitle(caption);
    }
    if (model_.windowEnabled != renderedEnabled_) {
        renderedEnabled_ = model_.windowEnabled;
        centralWidget()->setEnabled(renderedEnabled_);
    }
    // renderedVersion_ starts at the largest 64-bit value, so the first pass renders unless the
    // model reports exactly that version.
    if (model_.version() != renderedVersion_) {
        renderedVersion_ = model_.version();
        for (auto& [name, entry] : views_) {
            const ControlState* s = model_.find(name);
            // Controls the model does not know are left alone, and ones already showing this state
            // are not touched again.
            if (!s || (entry.rendered && *entry.rendered == *s))
                continue;
            entry.rendered = *s;
            entry.apply(*s);
        }
        placeChartOverlays();
    }
    if (model_.windowCloseRequested && !closed_) {
        model_.windowCloseRequested = false;
        // Deferred to the event loop, so the close and its closeQuery run after the current
        // handler, not inside refresh.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MainWindow::controlEvent(const std::string& control, ControlEvent event)
{
    if (!model_.windowEnabled)
        return;
    events_.controlEvent(control, event);
    refresh();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chartHost_ && event->type() == QEvent::Resize)
        placeChartOverlays();
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // The filter sits on the whole application; only key presses in widgets of this window go on.
    if (!w || w->window() != this)
        return false;
    if (!model_.windowEnabled)
        return true; // a disabled window takes no keys
    auto* ke = static_cast<QKeyEvent*>(event);
    int key = virtualKeyOf(ke->key(), ke->modifiers());
    if (key == 0)
        return true;
    // Tab and the arrows are no dialog keys: they never move the focus and
    // always reach the key handler.
    const bool dialogKey = events_.dialogKey(key);
    events_.keyDown(key, shiftStateOf(ke->modifiers()));
    refresh();
    // Dialog keys go on to the focused widget after the logic has seen them; all other keys stop
    // here.
    return key == 0 || !dialogKey;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once closed, later close events are accepted without asking the logic again.
    if (closed_) {
        event->accept();
        return;
    }
    if (!events_.closeQuery()) {
        event->ignore();
        refresh();
        return;
    }
    closed_ = true;
    events_.closed();
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeChartOverlays();
    events_.resized(width(), height());
    refresh();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The form takes strong focus, so key presses have a target inside this window.
    centralWidget()->setFocus();
    refresh();
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

} // namespace orv::ui
