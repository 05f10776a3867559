#include "display/ui/ChartWidget.h"

#include "display/ChartLayout.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace orv {

ChartWidget::ChartWidget(ChartModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { update(); });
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
    const qint64 since = lastPaint_.isValid() ? lastPaint_.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        update();
    else
        frameTimer_.start(static_cast<int>(kFrameMs - since));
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

void ChartWidget::paintEvent(QPaintEvent*)
{
    repaintPending_ = false;
    frameTimer_.stop();
    lastPaint_.restart();
    ++paintCount_;
    layoutIfNeeded();
    QPainter painter(this);
    if (devicePixelRatioF() == 1.0) {
        // The renderer keeps the frame and repaints only what changed in it.
        painter.drawImage(0, 0, renderer_.renderFrame(model_, size(), measure_));
    } else {
        renderer_.paint(painter, model_, size(), measure_);
    }
}

} // namespace orv
