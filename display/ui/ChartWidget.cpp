#include "display/ui/ChartWidget.h"

#include "display/ChartLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace orv {

ChartWidget::ChartWidget(ChartModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { present(); });
    model_.textMeasure = &measure_;
    model_.onChanged = [this] { scheduleRepaint(); };
}

ChartWidget::~ChartWidget()
{
    if (model_.textMeasure == &measure_)
        model_.textMeasure = nullptr;
    model_.onChanged = nullptr;
}

void ChartWidget::scheduleRepaint()
{
    if (repaintPending_)
        return;
    repaintPending_ = true;
    // Even a frame that is due waits for the loop's next turn: the changes
    // made together (a record clears the traces, then fills them) are
    // rendered once.
    const qint64 since = lastPaint_.isValid() ? lastPaint_.elapsed() : kFrameMs;
    frameTimer_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
}

void ChartWidget::present()
{
    if (devicePixelRatioF() != 1.0 || !isVisible()) {
        update(); // painted whole in the paint event
        return;
    }
    // The frame is brought up to date first, so that the window is asked to
    // paint only the part of it that changed.
    render();
    if (unshown_.isEmpty())
        repaintPending_ = false; // nothing changed after all
    else
        update(unshown_);
}

const QImage& ChartWidget::render()
{
    layoutIfNeeded();
    const QImage& frame = renderer_.renderFrame(model_, size(), measure_);
    unshown_ |= renderer_.changedRect();
    return frame;
}

void ChartWidget::relayout()
{
    layoutChart(model_, width(), height());
    laidOutVersion_ = model_.layoutVersion;
    laidOutSize_ = size();
}

void ChartWidget::layoutIfNeeded()
{
    if (laidOutVersion_ != model_.layoutVersion || laidOutSize_ != size())
        relayout();
}

void ChartWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ChartWidget::paintEvent(QPaintEvent* event)
{
    repaintPending_ = false;
    frameTimer_.stop();
    lastPaint_.restart();
    ++paintCount_;
    QPainter painter(this);
    if (devicePixelRatioF() != 1.0) {
        layoutIfNeeded();
        renderer_.paint(painter, model_, size(), measure_);
        return;
    }
    // The renderer keeps the frame and repaints only what changed in it; the
    // window gets the part it asks for.  What this paint found changed
    // outside that part is asked for again (once: the next paint finds the
    // frame up to date).
    const QImage& frame = render();
    for (const QRect& r : event->region())
        painter.drawImage(r.topLeft(), frame, r);
    const QRect fresh = renderer_.changedRect();
    unshown_ = QRect();
    if (!fresh.isEmpty() && !(QRegion(fresh) - event->region()).isEmpty())
        update(fresh);
}

} // namespace orv
