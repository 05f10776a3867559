// The front panel's layout: which control sits where.  The names are the
// control names of the window logic; the look of each kind of control is in
// PanelWidgets and IconPainter.
#include "shell/ui/ChartSlot.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PanelLook.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>

namespace orv::ui {
namespace {

// Appends a margin-free horizontal layout to `into`, which takes ownership of it; column below
// does the same vertically.
QHBoxLayout* row(QBoxLayout* into, int spacing = 4)
{
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(spacing);
    into->addLayout(r);
    return r;
}

QVBoxLayout* column(QBoxLayout* into, int spacing = 4)
{
    auto* c = new QVBoxLayout;
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(spacing);
    into->addLayout(c);
    return c;
}

// The dark bezel around the display.
class Bezel final : public QWidget {
public:
    explicit Bezel(QWidget* parent) : QWidget(parent) {}

protected:
    // The half-pixel inset keeps the 1 px outline on pixel centres inside the widget.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x11, 0x13, 0x16), 1));
        p.setBrush(look::Bezel);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// Tile geometry shared by the layout and the tile's caption.
constexpr int TileCheckWidth = 18;
// TileLetterWidth is the gap left after the check picture in a tile's first row.
constexpr int TileLetterWidth = 26;

} // namespace

// Each of these three helpers builds a view named as the logic names it, registers it through add
// so refresh can apply its state, and returns it for placing.
PictureButton* MainWindow::picture(const char* name, PictureList list, QWidget* parent, QSize size)
{
    auto* b = new PictureButton(name, list, this, parent, size);
    add(b);
    return b;
}

TextPanel* MainWindow::text(const char* name, TextStyle style, QWidget* parent, Qt::Alignment align)
{
    auto* t = new TextPanel(name, style, this, parent, align);
    add(t);
    return t;
}

GroupFrame* MainWindow::group(const char* name, FrameStyle style, QWidget* parent)
{
    auto* g = new GroupFrame(name, style, this, parent);
    add(g);
    return g;
}

void MainWindow::buildPanel()
{
    // The form is the central widget: it paints the face colour, carries the panel font for its
    // children, and takes strong focus so showEvent can give it the keys.
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("FormBody"));
    form->setFocusPolicy(Qt::StrongFocus);
    form->setAutoFillBackground(true);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, look::Face);
    form->setPalette(pal);
    form->setFont(look::panelFont());
    setCentralWidget(form);

    auto* main = new QVBoxLayout(form);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    // Top bar above, then a body row: probe panel, automotive panel, the display column and the
    // channel column, left to right.
    main->addWidget(buildTopBar(form));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->setSpacing(6);
    // Stretch 1 gives all spare height to the body; the top bar keeps its own.
    main->addLayout(body, 1);

    body->addWidget(buildProbePanel(form));
    body->addWidget(buildAutomotivePanel(form));

    auto* middle = new QVBoxLayout;
    middle->setSpacing(6);
    // The display column takes the body row's spare width.
    body->addLayout(middle, 1);

    // The display.
    auto* bezel = new Bezel(form);
    auto* bezelLayout = new QVBoxLayout(bezel);
    bezelLayout->setContentsMargins(5, 5, 5, 5);
    // The chart sits in a host widget so the overlays below can be its siblings, drawn over it.
    chartHost_ = new QWidget(bezel);
    bezelLayout->addWidget(chartHost_);
    auto* hostLayout = new QVBoxLayout(chartHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    chart_ = createChartView(chartModel_, chartHost_);
    chart_->setObjectName(QStringLiteral("Chart1"));
    hostLayout->addWidget(chart_);
    {
        // The chart is not a PanelControl, so its entry applies only enabled and visible, and its
        // view stays null: control("Chart1") returns null.
        Entry e;
        QWidget* view = chart_;
        e.apply = [view](const ControlState& s) {
            view->setEnabled(s.enabled);
            view->setVisible(s.visible);
        };
        views_["Chart1"] = std::move(e);
    }
    // Controls that float over the chart, placed by the logic.
    auto* label2 = text("Label2", TextStyle::Big, chartHost_);
    // Both overlays are children of the host but not in its layout, so their positions come from
    // placeChartOverlays or the logic.
    label2->setPlacedByLogic(true);
    // Built directly and registered with add, like the helper-made views; its four options are
    // "3", "4", "6" and "8".
    auto* sections = new RadioStrip("Sections720", {"3", "4", "6", "8"}, &model_, this, chartHost_);
    sections->setPlacedByLogic(true);
    add(sections);
    // Host resizes reach eventFilter, which places the overlays again.
    chartHost_->installEventFilter(this);
    middle->addWidget(bezel, 1);
    middle->addWidget(buildBottomStrip(form));

    // Added last, the channel column ends the row on the right.
    body->addWidget(buildChannelColumn(form));
}

void MainWindow::placeChartOverlays()
{
    // Nothing to place before buildPanel has made the host.
    if (!chartHost_)
        return;
    // Default places, used until the logic gives positions of its own.
    if (auto* s = control("Sections720")) {
        s->resize(s->sizeHint());
        // Negative left and top mean the logic has given no position; e.g. in a 400 px host a 24
        // px strip goes to y = 400 - 24 - 2 = 374.
        if (s->state().left < 0 && s->state().top < 0)
            s->move(8, chartHost_->height() - s->height() - 2);
        // raise puts the overlay above its sibling, the chart.
        s->raise();
    }
    if (auto* l = control("Label2")) {
        // Label2 is at least 24x28; at 28 high in a 400 px host it goes to (56, 400 - 56 - 8 =
        // 336).
        l->resize(l->sizeHint().expandedTo(QSize(24, 28)));
        if (l->state().left < 0 && l->state().top < 0)
            l->move(56, chartHost_->height() - 2 * l->height() - 8);
        l->raise();
    }
}

QWidget* MainWindow::buildTopBar(QWidget* parent)
{
    // A row of boxes left to right; the stretch after the timebase box pushes Start/Stop to the
    // far end.
    auto* bar = group("Panel_Top", FrameStyle::Bar, parent);
    bar->body()->setDirection(QBoxLayout::LeftToRight);
    bar->body()->setSpacing(6);
    auto* b = bar->body();

    // Connection: the plug, the attempt animation and the demo flag.
    {
        // Unnamed, with no sink and input reporting off, and never passed to add, so refresh never
        // applies state to it; the same holds for the Start/Stop box.
        auto* box = new GroupFrame("", FrameStyle::Group, nullptr, bar);
        box->setReportsInput(false);
        box->body()->setContentsMargins(7, 8, 7, 6);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(2);
        // The plug and the spinner share cell (0, 0): the plug centred, the spinner in its
        // bottom-right corner over it.
        grid->addWidget(picture("ImageDisconnected", PictureList::Connect, box), 0, 0, Qt::AlignCenter);
        // Spinners are made directly and registered with add, like the helper-made views.
        auto* anim = new Spinner("ConnectAnimate", this, box, 16);
        add(anim);
        grid->addWidget(anim, 0, 0, Qt::AlignRight | Qt::AlignBottom);
        auto* demo = text("LabelDemo", TextStyle::Label, box);
        demo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        grid->addWidget(demo, 1, 0, Qt::AlignCenter);
        // Row 1 stays at least 16 px high whatever the demo label holds.
        grid->setRowMinimumHeight(1, 16);
        box->body()->addLayout(grid);
        box->body()->addStretch();
        b->addWidget(box);
    }

    // Scope mode.
    {
        auto* box = group("ScopeModeBox", FrameStyle::Group, bar);
        auto* r = row(box->body(), 4);
        r->addWidget(picture("ImageLabScope", PictureList::ScopeMode, box));
        r->addWidget(picture("ImageUninterrupted", PictureList::ScopeMode, box));
        r->addWidget(picture("ImageAutomotive", PictureList::ScopeMode, box));
        box->body()->addStretch();
        b->addWidget(box);
    }

    // Trigger.
    {
        auto* box = group("TriggerBox", FrameStyle::Group, bar);
        auto* r = row(box->body(), 12);

        auto* mode = group("TriggerModeBox", FrameStyle::Sub, box);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(1);
        // Each row pairs a picture name with its label name; pictures fill grid row 0, labels row
        // 1, one column per mode.
        const char* modes[][2] = {{"ImageNone", "LabelNone"}, {"ImageAuto", "LabelAuto"}, {"ImageSingle", "LabelSingle"}};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(picture(modes[i][0], PictureList::TriggerMode, mode), 0, i, Qt::AlignCenter);
            // Each label is centred under its picture.
            grid->addWidget(text(modes[i][1], TextStyle::Small, mode), 1, i, Qt::AlignHCenter | Qt::AlignTop);
        }
        mode->body()->addLayout(grid);
        mode->body()->addStretch();
        // Top-aligned so the mode box keeps its own height beside the taller columns.
        r->addWidget(mode, 0, Qt::AlignTop);

        // Two stacked columns: slope direction over trigger channel, then threshold over
        // pretrigger.
        auto* slopes = column(r, 3);
        {
            auto* dir = group("TriggerDirectionBox", FrameStyle::Sub, box);
            auto* dr = row(dir->body(), 2);
            // In the order of the keys 1 to 4.
            for (const char* n : {"ImageUpUp", "ImageDownUp", "ImageUpDown", "ImageDownDown"})
                dr->addWidget(picture(n, PictureList::Trigger, dir));
            slopes->addWidget(dir);
            auto* src = group("TriggerChannelBox", FrameStyle::Sub, box);
            auto* sr = row(src->body(), 2);
            for (const char* n : {"ImageA", "ImageB", "ImageC", "ImageD"})
                sr->addWidget(picture(n, PictureList::Trigger, src));
            slopes->addWidget(src);
        }

        auto* levels = column(r, 3);
        {
            auto* thr = group("TriggerThresholdBox", FrameStyle::Sub, box);
            auto* tr = row(thr->body(), 3);
            tr->addWidget(picture("ImageThresholdMinus", PictureList::Trigger, thr));
            auto* t = text("ThresholdText", TextStyle::Readout, thr);
            // Fixed widths keep the minus and plus keys still while the readout text changes
            // length.
            t->setFixedWidth(74);
            tr->addWidget(t);
            tr->addWidget(picture("ImageThresholdPlus", PictureList::Trigger, thr));
            // A small gap sets the auto key apart from plus.
            tr->addSpacing(3);
            tr->addWidget(picture("ImageThresholdAuto", PictureList::Trigger, thr));
            tr->addStretch();
            levels->addWidget(thr);
            auto* pre = group("TriggerPretriggerBox", FrameStyle::Sub, box);
            auto* pr = row(pre->body(), 3);
            pr->addWidget(picture("ImagePreTriggerMinus", PictureList::Trigger, pre));
            auto* ptext = text("PreTriggerText", TextStyle::Readout, pre);
            ptext->setFixedWidth(74);
            pr->addWidget(ptext);
            pr->addWidget(picture("ImagePreTriggerPlus", PictureList::Trigger, pre));
            pr->addStretch();
            levels->addWidget(pre);
        }
        b->addWidget(box);
    }

    // Timebase.
    {
        auto* box = group("TimeBox", FrameStyle::Group, bar);
        auto* r1 = row(box->body(), 3);
        r1->addWidget(picture("ImageTimeMinus", PictureList::PlusMinus, box));
        auto* tps = text("TPSText", TextStyle::Readout, box);
        tps->setFixedWidth(66);
        r1->addWidget(tps);
        r1->addWidget(picture("ImageTimePlus", PictureList::PlusMinus, box));
        auto* type = text("TimeTypeText", TextStyle::Small, box);
        // Fixed at 13 px so the caption row stays thin.
        type->setFixedHeight(13);
        box->body()->addWidget(type);
        auto* r3 = row(box->body(), 3);
        r3->addWidget(picture("ImageFast", PictureList::Fast, box));
        r3->addWidget(picture("ImageSlow", PictureList::Fast, box));
        auto* db = text("TimeDB", TextStyle::Label, box);
        db->setFixedWidth(32);
        r3->addWidget(db);
        b->addWidget(box);
    }

    b->addStretch(1);

    // Start / Stop, with the wait animation in their place.
    {
        auto* box = new GroupFrame("", FrameStyle::Group, nullptr, bar);
        box->setReportsInput(false);
        box->body()->setContentsMargins(8, 8, 8, 8);
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        // Start, Stop and the wait spinner are stacked in one cell; which one shows comes from
        // their visible states.
        grid->addWidget(picture("ImageStart", PictureList::Start, box), 0, 0, Qt::AlignCenter);
        grid->addWidget(picture("ImageStop", PictureList::Start, box), 0, 0, Qt::AlignCenter);
        auto* wait = new Spinner("WaitGif", this, box, 34);
        add(wait);
        grid->addWidget(wait, 0, 0, Qt::AlignCenter);
        const PictureSize s = pictureSize(PictureList::Start);
        // The cell keeps the Start picture's size even while all three are hidden.
        grid->setColumnMinimumWidth(0, s.width);
        grid->setRowMinimumHeight(0, s.height);
        // Stretches above and below centre the grid vertically.
        box->body()->addStretch();
        box->body()->addLayout(grid);
        box->body()->addStretch();
        b->addWidget(box);
    }
    return bar;
}

QWidget* MainWindow::buildChannelTile(int ch, QWidget* parent)
{
    // Channel 2 gives L = "C" and n = "3", so names such as "ChCBox", "ImageCCheck" and
    // "ChD3Text".
    const std::string L(1, static_cast<char>('A' + ch));
    const std::string n = std::to_string(ch + 1);
    // name returns the buffer of a temporary string, which lasts only until the end of the
    // statement that calls it.
    auto name = [](const std::string& s) { return s.c_str(); };

    auto* tile = group(name("Ch" + L + "Box"), FrameStyle::Tile, parent);
    // The title starts past the check picture: 8 + 18 + 2 = 28 px.
    tile->setTitleIndent(8 + TileCheckWidth + 2);
    auto* r1 = row(tile->body(), 4);
    r1->addWidget(picture(name("Image" + L + "Check"), PictureList::Check, tile));
    r1->addSpacing(TileLetterWidth);
    auto* swatch = text(name("Panel" + L + "Color"), TextStyle::Swatch, tile);
    swatch->setFixedSize(34, 14);
    r1->addWidget(swatch, 0, Qt::AlignVCenter);
    r1->addStretch();
    auto* type = text(name("Ch" + L + "TypeText"), TextStyle::Label, tile, Qt::AlignRight | Qt::AlignVCenter);
    r1->addWidget(type);
    r1->addWidget(picture(name("Image" + L + "Key"), PictureList::Key, tile));

    auto* r2 = row(tile->body(), 3);
    r2->addWidget(picture(name("Image" + L + "Minus"), PictureList::PlusMinus, tile));
    // Stretch 1 lets the readout take the width between minus and plus.
    r2->addWidget(text(name("ChD" + n + "Text"), TextStyle::Readout, tile), 1);
    r2->addWidget(picture(name("Image" + L + "Plus"), PictureList::PlusMinus, tile));

    auto* r3 = row(tile->body(), 10);
    // The leading stretch right-aligns the AC, invert and bipolar labels.
    r3->addStretch();
    r3->addWidget(text(name("Ch" + L + "ACText"), TextStyle::Label, tile));
    r3->addWidget(text(name("Ch" + L + "InvText"), TextStyle::Label, tile));
    r3->addWidget(text(name("Ch" + L + "BiText"), TextStyle::Label, tile));
    r3->addSpacing(2);
    return tile;
}

QWidget* MainWindow::buildChannelColumn(QWidget* parent)
{
    auto* col = group("ChannelBox", FrameStyle::Plain, parent);
    // Fixed at 208 px, like the 295 px side panels, so the display column alone takes width
    // changes.
    col->setFixedWidth(208);
    col->body()->setSpacing(6);
    // Tiles A to D, for channel indexes 0 to 3.
    for (int ch = 0; ch < 4; ++ch)
        col->body()->addWidget(buildChannelTile(ch, col));
    // This stretch pushes the measurement tile and the toolbar to the bottom of the column.
    col->body()->addStretch(1);

    // The chosen measurement.
    {
        auto* meas = group("PanelMeasurement", FrameStyle::Tile, col);
        auto* head = row(meas->body(), 5);
        auto* ch = text("LabelCh", TextStyle::Big, meas);
        // A fixed 20 px keeps the picture after it in place whatever the label holds.
        ch->setFixedWidth(20);
        head->addWidget(ch);
        head->addWidget(picture("ImageRealMeasurement", PictureList::Measurement, meas));
        head->addWidget(text("LabelMeasur", TextStyle::Label, meas, Qt::AlignLeft | Qt::AlignVCenter), 1);
        meas->body()->addWidget(text("MeasurementReal", TextStyle::Readout, meas));
        auto* range = row(meas->body(), 4);
        range->addWidget(text("LabelMin", TextStyle::Small, meas, Qt::AlignLeft | Qt::AlignVCenter));
        range->addWidget(text("MeasurementMin", TextStyle::Label, meas, Qt::AlignLeft | Qt::AlignVCenter), 1);
        range->addWidget(text("LabelMax", TextStyle::Small, meas, Qt::AlignLeft | Qt::AlignVCenter));
        range->addWidget(text("MeasurementMax", TextStyle::Label, meas, Qt::AlignLeft | Qt::AlignVCenter), 1);
        col->body()->addWidget(meas);
        col->body()->addSpacing(4);
    }

    auto* tools = row(col->body(), 6);
    // Stretches on both sides centre the three toolbar keys.
    tools->addStretch();
    tools->addWidget(picture("ImageSettings", PictureList::Toolbar, col));
    tools->addWidget(picture("ImageHelp", PictureList::Toolbar, col));
    tools->addWidget(picture("ImageAbout", PictureList::Toolbar, col));
    tools->addStretch();
    return col;
}

QWidget* MainWindow::buildBottomStrip(QWidget* parent)
{
    auto* bottom = group("BottomBox", FrameStyle::Plain, parent);
    auto* strip = group("ChartModeBox", FrameStyle::Group, bottom);
    bottom->body()->addWidget(strip);
    strip->body()->setContentsMargins(7, 6, 7, 6);
    auto* r = row(strip->body(), 8);

    // Zoom tools, shown once acquisition stops; their room is kept meanwhile.
    {
        auto* zoom = group("PanelZoomMove", FrameStyle::Plain, strip);
        QSizePolicy sp = zoom->sizePolicy();
        // Hidden, the zoom group keeps its size in the row, so the buttons after it do not shift.
        sp.setRetainSizeWhenHidden(true);
        zoom->setSizePolicy(sp);
        auto* zr = row(zoom->body(), 3);
        const QSize tool(34, 34);
        zr->addWidget(picture("ImageZoomArea", PictureList::Toolbar, zoom, tool));
        zr->addWidget(picture("ImageZoomPlus", PictureList::Toolbar, zoom, tool));
        zr->addWidget(picture("ImageZoomMinus", PictureList::Toolbar, zoom, tool));
        auto* count = text("PanelZoomCount", TextStyle::Readout, zoom);
        count->setFixedWidth(42);
        zr->addWidget(count);
        zr->addWidget(picture("ImageZoomExit", PictureList::Toolbar, zoom, tool));
        auto* overview = group("PanelChart", FrameStyle::Plain, zoom);
        overview->setFixedSize(127, 34);
        // The marker is not in a layout: it starts at 20x30, 2 px down in the 127x34 overview, and
        // is marked as placed by the logic.
        auto* marker = text("PanelChartZoom", TextStyle::Label, overview);
        marker->setPlacedByLogic(true);
        marker->setGeometry(0, 2, 20, 30);
        zr->addWidget(overview);
        r->addWidget(zoom);
    }
    {
        const QSize tool(34, 34);
        r->addWidget(picture("Image720", PictureList::Toolbar, strip, tool));
        r->addWidget(picture("Imagems", PictureList::Toolbar, strip, tool));
    }
    // Frame history.
    {
        auto* wave = group("WaveFormBox", FrameStyle::Group, strip);
        wave->body()->setContentsMargins(6, 16, 6, 4);
        auto* wr = row(wave->body(), 2);
        wr->addWidget(picture("ImageFirst", PictureList::Navigation, wave));
        wr->addWidget(picture("ImagePrev", PictureList::Navigation, wave));
        auto* counter = text("WaveFormPanel", TextStyle::Readout, wave);
        counter->setFixedWidth(52);
        wr->addWidget(counter);
        wr->addWidget(picture("ImageNext", PictureList::Navigation, wave));
        wr->addWidget(picture("ImageLast", PictureList::Navigation, wave));
        r->addWidget(wave);
    }
    // Stretch pushes Print, Open and Save to the right end of the strip.
    r->addStretch(1);
    r->addWidget(picture("ImagePrint", PictureList::Toolbar, strip));
    r->addWidget(picture("ImageOpen", PictureList::Toolbar, strip));
    r->addWidget(picture("ImageSave", PictureList::Toolbar, strip));
    return bottom;
}

QWidget* MainWindow::buildProbePanel(QWidget* parent)
{
    auto* panel = group("PanelChanelMode", FrameStyle::Overlay, parent);
    panel->setFixedWidth(295);
    auto* b = panel->body();
    auto* head = row(b, 4);
    head->addWidget(text("LabelProbeChannel", TextStyle::Label, panel, Qt::AlignLeft | Qt::AlignVCenter), 1);
    head->addWidget(picture("ImageProbeHelp", PictureList::Toolbar, panel, QSize(28, 28)));
    head->addWidget(text("LabelCloseChannelMode", TextStyle::Button, panel));
    for (const char* label : {"LabelVoltage", "LabelCurrent", "LabelIgnition", "LabelPressure", "LabelUserDefined"})
        b->addWidget(text(label, TextStyle::Small, panel, Qt::AlignLeft | Qt::AlignVCenter));
    // The probe lists join here with the probe selection.
    auto selector = [&](const char* title, const char* on, const char* onLabel, const char* off, const char* offLabel) {
        b->addWidget(text(title, TextStyle::Label, panel, Qt::AlignLeft | Qt::AlignVCenter));
        auto* r = row(b, 4);
        r->addWidget(picture(on, PictureList::Trigger, panel));
        r->addWidget(text(onLabel, TextStyle::Label, panel, Qt::AlignLeft | Qt::AlignVCenter));
        r->addSpacing(16);
        r->addWidget(picture(off, PictureList::Trigger, panel));
        r->addWidget(text(offLabel, TextStyle::Label, panel, Qt::AlignLeft | Qt::AlignVCenter));
        r->addStretch();
    };
    // Each selector call adds a title label and one row with two picture-and-label choices 16 px
    // apart.
    selector("LabelMode", "ImageDC", "LabelDC", "ImageZBL", "LabelZBL");
    selector("LabelIvert", "ImageInvertOn", "LabelInvertOn", "ImageInvertOff", "LabelInvertOff");
    selector("LabelBipolar", "ImageBipolarOn", "LabelBipolarOn", "ImageBipolarOff", "LabelBipolarOff");
    b->addStretch();
    // After the stretch, this close label sits at the bottom, left-aligned.
    b->addWidget(text("LabelCloseChannelMode1", TextStyle::Button, panel), 0, Qt::AlignLeft);
    return panel;
}

QWidget* MainWindow::buildAutomotivePanel(QWidget* parent)
{
    auto* panel = group("PanelScopeMode", FrameStyle::Overlay, parent);
    panel->setFixedWidth(295);
    auto* b = panel->body();
    auto* head = row(b, 4);
    head->addWidget(text("LabelAutomotive", TextStyle::Label, panel, Qt::AlignLeft | Qt::AlignVCenter), 1);
    head->addWidget(picture("ImageAutomotiveHelp", PictureList::Toolbar, panel, QSize(28, 28)));
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    const char* buttons[] = {"ButtonSensors", "ButtonInjectors", "ButtonIgnition",
                             "ButtonDiesel", "ButtonElectrical", "ButtonCAN"};
    // i / 3 gives the row and i % 3 the column, six buttons in two rows of three; e.g. i = 4 lands
    // at (1, 1), "ButtonElectrical".
    for (int i = 0; i < 6; ++i)
        grid->addWidget(text(buttons[i], TextStyle::Button, panel), i / 3, i % 3);
    b->addLayout(grid);
    auto* mode = row(b, 5);
    mode->addWidget(text("LabelAutomotiveMode", TextStyle::Label, panel, Qt::AlignLeft | Qt::AlignVCenter));
    mode->addWidget(picture("ImageUpArrow", PictureList::Arrow, panel));
    mode->addStretch();
    // The test list joins here with the automotive catalogue.
    b->addStretch();
    return panel;
}

} // namespace orv::ui
