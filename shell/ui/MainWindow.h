// The main window: the instrument's front panel.  It renders the Controls
// model (every control named as the behaviour names it) and hands every mouse,
// key and window event to the window logic through FormEvents.  It decides
// nothing itself; hover and press looks of text keys are its only own state.
#pragma once

#include "shell/Controls.h"
#include "shell/FormEvents.h"
#include "shell/ui/PanelWidgets.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class QTimer;

namespace orv {
class ChartModel;
}

namespace orv::ui {

class MainWindow final : public QMainWindow, public ControlSink {
    Q_OBJECT
public:
    // `chart` may be null (no chart model yet: a blank screen takes its place).
    MainWindow(Controls& controls, FormEvents& events, ChartModel* chart = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Renders every control whose state changed since it was last rendered.
    // Also runs by itself: after each forwarded event and on a 30 ms poll of
    // the model's version, so changes made from timers show without a call.
    void refresh();

    // The view of a control (tests and the logic's overlays); null if unknown.
    PanelControl* control(std::string_view name) const;
    QWidget* chartView() const { return chart_; }

    // A second instance asked for this window.
    void bringToFront();

    void controlEvent(const std::string& control, ControlEvent event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPanel();
    void placeChartOverlays();

    // Construction helpers (MainWindowLayout.cpp).
    PictureButton* picture(const char* name, PictureList list, QWidget* parent, QSize size = {});
    TextPanel* text(const char* name, TextStyle style, QWidget* parent, Qt::Alignment align = Qt::AlignCenter);
    GroupFrame* group(const char* name, FrameStyle style, QWidget* parent);
    void add(PanelControl* view);
    QWidget* buildTopBar(QWidget* parent);
    QWidget* buildChannelColumn(QWidget* parent);
    QWidget* buildChannelTile(int channel, QWidget* parent);
    QWidget* buildBottomStrip(QWidget* parent);
    QWidget* buildProbePanel(QWidget* parent);
    QWidget* buildAutomotivePanel(QWidget* parent);

    struct Entry {
        std::function<void(const ControlState&)> apply;
        PanelControl* view = nullptr;
        std::optional<ControlState> rendered;
    };
    std::map<std::string, Entry, std::less<>> views_;
    Controls& model_;
    FormEvents& events_;
    ChartModel* chartModel_;
    QWidget* chart_ = nullptr;
    QWidget* chartHost_ = nullptr;
    QTimer* poll_ = nullptr;
    std::uint64_t renderedVersion_ = ~std::uint64_t{0};
    std::string renderedCaption_;
    bool renderedEnabled_ = true;
    bool closed_ = false;
};

} // namespace orv::ui
