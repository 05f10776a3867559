// The chart on the screen: paints a ChartModel and feeds back its layout.
//
// The widget lays the chart out whenever its size or the model's layout version
// changes (plot rectangle, axis and label positions, font metrics through
// ChartModel::textMeasure).  The model's changed() schedules a repaint; requests
// are coalesced so that at most one paint happens per display frame, and a
// chart that does not change is never repainted.  A repaint brings the kept
// frame up to date first and then paints only the rectangle that changed.
#pragma once

#include "display/ChartModel.h"
#include "display/ui/ChartFontMeasure.h"
#include "display/ui/ChartRenderer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

namespace orv {

class ChartWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit ChartWidget(ChartModel& model, QWidget* parent = nullptr);
    ~ChartWidget() override;

    ChartModel& model() { return model_; }
    const TextMeasure& textMeasure() const { return measure_; }

    // Asks for a repaint; several requests within a frame give one paint.
    void scheduleRepaint();
    // Brings the frame up to date now and asks the window to paint what
    // changed in it (what a scheduled repaint does when its frame is due).
    void present();
    // Lays the chart out for the current size now (done by itself before a
    // paint whenever the layout version or the size changed).
    void relayout();

    int paintCount() const { return paintCount_; }
    const ChartRenderer& renderer() const { return renderer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutIfNeeded();
    const QImage& render(); // the frame brought up to date; what changed joins unshown_

    ChartModel& model_;
    ChartFontMeasure measure_;
    ChartRenderer renderer_;
    QTimer frameTimer_;
    QElapsedTimer lastPaint_;
    bool repaintPending_ = false;
    QRect unshown_; // around the pixels of the frame not yet painted onto the window
    std::uint64_t laidOutVersion_ = ~std::uint64_t{0};
    QSize laidOutSize_;
    int paintCount_ = 0;
};

} // namespace orv
