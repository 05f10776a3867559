/*
 * Supplies the chart area's widget: a ChartWidget over the model when the build defines
 * ORV_HAVE_CHART_WIDGET and a model is given, otherwise a BlankChart that paints a black
 * background and a dotted grid.
 */
#include "shell/ui/ChartSlot.h"

#include <QPainter>
#include <QWidget>

#if defined(ORV_HAVE_CHART_WIDGET)
#include "display/ui/ChartWidget.h"
#endif

namespace orv::ui {
namespace {

// An empty screen with the graticule, until the chart widget is there.
class BlankChart final : public QWidget {
public:
    explicit BlankChart(QWidget* parent) : QWidget(parent)
    {
        // paintEvent fills the whole rectangle, so Qt does not need to erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(320, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // A 320x200 widget gives a 224x160 plot, so grid lines fall every 22.4 px across and every
        // 16 px down.
        const QRectF plot = QRectF(rect()).adjusted(48, 14, -48, -26);
        // Alpha 50 instead of 90 dims the grid while the widget is disabled.
        const QColor grid(0xC0, 0xC0, 0xC0, isEnabled() ? 90 : 50);
        p.setPen(QPen(grid, 1, Qt::DotLine));
        for (int i = 1; i < 10; ++i) {
            const qreal x = plot.left() + plot.width() * i / 10.0;
            p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
        for (int i = 1; i < 10; ++i) {
            const qreal y = plot.top() + plot.height() * i / 10.0;
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        p.setPen(QPen(grid, 1));
        p.drawRect(plot);
    }
};

} // namespace

QWidget* createChartView([[maybe_unused]] ChartModel* model, QWidget* parent)
{
#if defined(ORV_HAVE_CHART_WIDGET)
    if (model)
        return new ChartWidget(*model, parent);
#endif
    return new BlankChart(parent);
}

} // namespace orv::ui
