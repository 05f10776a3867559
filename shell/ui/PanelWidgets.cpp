/*
 * Implements the panel widgets, each of which mirrors a ControlState pushed in through applyState
 * and turns left-button and hover input into ControlEvents sent to its sink under its name.
 * PanelControl holds the shared flow: applyState stores the state, sets the common widget
 * properties, then calls the stateApplied hook so a subclass can refresh. Its mouse handlers keep
 * pressed_ and hovered_, which subclasses read when painting. PictureButton, TextPanel,
 * GroupFrame, Spinner and RadioStrip differ mainly in how they size and paint that state.
 * RadioStrip also writes the clicked item into the shared Controls model before the base class
 * reports the press.
 */
#include "shell/ui/PanelWidgets.h"

#include "shell/ui/IconPainter.h"
#include "shell/ui/PanelLook.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace orv::ui {

// ---- PanelControl -------------------------------------------------------------

PanelControl::PanelControl(std::string name, ControlSink* sink, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), sink_(sink)
{
    // The control name is also the Qt object name, so the widget can be looked up by it.
    setObjectName(QString::fromStdString(name_));
    // Panel controls never take keyboard focus; they are driven by the mouse.
    setFocusPolicy(Qt::NoFocus);
}

void PanelControl::applyState(const ControlState& s)
{
    // The stored copy is what paintEvent and sizeHint read, so it has to be in place before
    // stateApplied runs.
    state_ = s;
    // Only logic-placed controls move, and a negative coordinate keeps the current one: left 10,
    // top -1 moves to x 10 and leaves y unchanged.
    if (placed_ && (s.left >= 0 || s.top >= 0))
        move(s.left >= 0 ? s.left : x(), s.top >= 0 ? s.top : y());
    setToolTip(QString::fromStdString(s.hint));
    // Hand and Arrow set explicit shapes; any other value unsets the cursor so the parent's cursor
    // shows.
    if (s.cursor == Cursor::Hand)
        setCursor(Qt::PointingHandCursor);
    else if (s.cursor == Cursor::Arrow)
        setCursor(Qt::ArrowCursor);
    else
        unsetCursor();
    setEnabled(s.enabled);
    setVisible(s.visible);
    // Runs last so subclasses see the complete new state and visibility; the base version only
    // repaints.
    stateApplied();
}

void PanelControl::report(ControlEvent e)
{
    // Without a sink, or with reporting off, the control is display only.
    if (sink_ && reports_)
        sink_->controlEvent(name_, e);
}

void PanelControl::mousePressEvent(QMouseEvent* e)
{
    // An ignored press propagates to the parent widget, so a non-reporting control lets clicks
    // reach whatever contains it.
    if (!reports_ || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // pressed_ pairs the coming release with this press and drives the pressed look in subclasses.
    pressed_ = true;
    update();
    report(ControlEvent::MouseDown);
}

void PanelControl::mouseReleaseEvent(QMouseEvent* e)
{
    // A release with no matching press, such as the one ending a double click, is ignored and
    // reports nothing.
    if (!reports_ || e->button() != Qt::LeftButton || !pressed_) {
        e->ignore();
        return;
    }
    pressed_ = false;
    update();
    // A click is reported before the release, as the window library does.
    if (rect().contains(e->position().toPoint()))
        report(ControlEvent::Click);
    report(ControlEvent::MouseUp);
}

void PanelControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!reports_ || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Qt delivers the double-click event in place of the second press, so MouseDown is reported
    // here after DoubleClick.
    report(ControlEvent::DoubleClick);
    report(ControlEvent::MouseDown);
    // The release that follows ends the double click; it is not another click.
    pressed_ = false;
}

void PanelControl::enterEvent(QEnterEvent* e)
{
    // hovered_ changes whether or not the control is enabled, but only enabled controls report
    // Enter.
    hovered_ = true;
    update();
    if (isEnabled())
        report(ControlEvent::Enter);
    QWidget::enterEvent(e);
}

void PanelControl::leaveEvent(QEvent* e)
{
    hovered_ = false;
    update();
    if (isEnabled())
        report(ControlEvent::Leave);
    QWidget::leaveEvent(e);
}

// ---- PictureButton ------------------------------------------------------------

PictureButton::PictureButton(std::string name, PictureList list, ControlSink* sink, QWidget* parent, QSize size)
    : PanelControl(std::move(name), sink, parent), list_(list)
{
    // An invalid size, the default, falls back to the list's own picture width and height.
    const PictureSize ps = pictureSize(list);
    size_ = size.isValid() ? size : QSize(ps.width, ps.height);
    setFixedSize(size_);
    // Not marked opaque, so Qt paints the parent's background under any pixels the picture leaves
    // unpainted.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // state_.picture picks the image within list_; the enabled flag is passed so the drawing can
    // reflect a disabled control.
    paintPicture(p, rect(), list_, state_.picture, isEnabled());
}

// ---- TextPanel ----------------------------------------------------------------

TextPanel::TextPanel(std::string name, TextStyle style, ControlSink* sink, QWidget* parent, Qt::Alignment align)
    : PanelControl(std::move(name), sink, parent), style_(style), align_(align)
{
    // Readouts and buttons get a floor height equal to the height their sizeHint returns.
    if (style_ == TextStyle::Readout)
        setMinimumHeight(20);
    if (style_ == TextStyle::Button)
        setMinimumHeight(24);
}

QFont TextPanel::textFont() const
{
    // Readout and Big are always bold and ignore state_.bold; Small and the remaining styles
    // follow it.
    switch (style_) {
    case TextStyle::Readout: return look::readoutFont(12, true);
    case TextStyle::Small: return look::panelFont(10, state_.bold);
    case TextStyle::Big: return look::panelFont(20, true);
    default: return look::panelFont(11, state_.bold);
    }
}

QSize TextPanel::sizeHint() const
{
    const QFontMetrics fm(textFont());
    const QString text = QString::fromStdString(state_.caption);
    // An empty caption is measured as "0", so empty controls keep a small non-zero width.
    const int w = fm.horizontalAdvance(text.isEmpty() ? QStringLiteral("0") : text);
    switch (style_) {
    // A readout is the text plus 12 px, never under 48: a 30 px caption gives 48, a 50 px caption
    // gives 62.
    case TextStyle::Readout: return {std::max(w + 12, 48), 20};
    case TextStyle::Button: return {w + 18, 24};
    case TextStyle::Big: return {w + 6, fm.height()};
    default: return {w + 4, fm.height() + 2};
    }
}

QSize TextPanel::minimumSizeHint() const
{
    QSize s = sizeHint();
    // A readout may shrink to 40 px whatever its text, below the 48 px it asks for; other styles
    // keep their size hint as their minimum.
    if (style_ == TextStyle::Readout)
        s.setWidth(40);
    return s;
}

void TextPanel::stateApplied()
{
    // updateGeometry makes layouts re-read sizeHint, which changes with the caption.
    updateGeometry();
    update();
}

void TextPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts 1 px pens on pixel centres so antialiased outlines stay crisp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // fontColor is decoded against the text colour, so a system colour value falls back to
    // look::Text.
    QColor fg = state_.hasFontColor ? look::fromPlatform(state_.fontColor, look::Text) : look::Text;

    switch (style_) {
    case TextStyle::Swatch: {
        // A swatch with no colour, or with a system colour value, is drawn empty: frame only,
        // transparent fill. Otherwise it is filled with the decoded colour and a faint dark edge.
        const bool face = !state_.hasColor || (state_.color & 0xFF000000u) != 0;
        p.setPen(QPen(face ? look::Frame : QColor(0, 0, 0, 90), 1));
        p.setBrush(face ? QColor(Qt::transparent) : look::fromPlatform(state_.color, look::Face));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 3, 3);
        // Swatches return here, before bevel and caption, so they never show text.
        return;
    }
    case TextStyle::Readout: {
        const QColor bg = state_.hasColor ? look::fromPlatform(state_.color, look::Lcd) : look::Lcd;
        p.setPen(QPen(look::LcdEdge, 1));
        // A disabled readout is lightened by 4%.
        p.setBrush(isEnabled() ? bg : bg.lighter(104));
        p.drawRoundedRect(r, 3, 3);
        p.setPen(QPen(QColor(0, 0, 0, 40), 1));
        // A faint dark line just under the top edge gives the read-out window its recessed look.
        p.drawLine(QPointF(r.left() + 3, r.top() + 1.5), QPointF(r.right() - 3, r.top() + 1.5));
        break;
    }
    case TextStyle::Button: {
        // Precedence: disabled, then the logic's down flag (with or without hover), then a live
        // mouse press, then hover.
        Look l = Look::Normal;
        if (!isEnabled())
            l = Look::Disabled;
        else if (state_.down)
            l = hovered() ? Look::SelectedHover : Look::Selected;
        else if (pressed())
            l = Look::Pressed;
        else if (hovered())
            l = Look::Hover;
        paintKeyCap(p, rect(), l);
        // Captions on selected keys are drawn white for contrast.
        if (l == Look::Selected || l == Look::SelectedHover)
            fg = Qt::white;
        break;
    }
    default:
        // The remaining styles fill a background only when the state carries a colour; otherwise
        // the parent shows through.
        if (state_.hasColor && style_ != TextStyle::Swatch) {
            p.setPen(Qt::NoPen);
            p.setBrush(look::fromPlatform(state_.color, look::Face));
            p.drawRect(rect());
        }
        break;
    }
    // Readouts have their own edge, so bevels skip them. Lowered puts the dark line on top and
    // left and white on bottom and right; raised swaps them.
    if (state_.bevel != Bevel::None && style_ != TextStyle::Readout) {
        const bool lowered = state_.bevel == Bevel::Lowered;
        p.setPen(QPen(lowered ? QColor(0x7A, 0x82, 0x8D) : QColor(Qt::white), 1));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QPen(lowered ? QColor(Qt::white) : QColor(0x7A, 0x82, 0x8D), 1));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    // Disabled overrides every caption colour, including the white of a selected key.
    if (!isEnabled())
        fg = look::TextDim.lighter(115);
    p.setPen(fg);
    p.setFont(textFont());
    // Readouts pad 5 px on each side, other styles 1 px. A Button that is pressed or down extends
    // 1 px at the bottom, and a live press also moves the rect 1 px down, so the caption sinks
    // with the key.
    const QRect inner = rect().adjusted(style_ == TextStyle::Readout ? 5 : 1, 0, style_ == TextStyle::Readout ? -5 : -1,
                                        style_ == TextStyle::Button && (pressed() || state_.down) ? 1 : 0)
                            .translated(0, style_ == TextStyle::Button && pressed() ? 1 : 0);
    p.drawText(inner, static_cast<int>(align_) | Qt::TextSingleLine, QString::fromStdString(state_.caption));
}

// ---- GroupFrame ---------------------------------------------------------------

namespace {
// Height of a Group frame's title band; the body's top margin clears it by 3 px.
constexpr int TitleHeight = 15;
}

GroupFrame::GroupFrame(std::string name, FrameStyle style, ControlSink* sink, QWidget* parent)
    : PanelControl(std::move(name), sink, parent), style_(style)
{
    // The frame owns this layout and hands it out through body() for callers to fill with child
    // controls.
    body_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    switch (style_) {
    // The margins keep children clear of what paintEvent draws: Group leaves TitleHeight + 3 = 18
    // px for its title, and Sub leaves 13 px for its 12 px title row.
    case FrameStyle::Group: body_->setContentsMargins(7, TitleHeight + 3, 7, 6); body_->setSpacing(4); break;
    case FrameStyle::Sub: body_->setContentsMargins(0, 13, 0, 0); body_->setSpacing(3); break;
    case FrameStyle::Tile: body_->setContentsMargins(8, 5, 8, 7); body_->setSpacing(5); break;
    case FrameStyle::Bar: body_->setContentsMargins(8, 6, 8, 6); body_->setSpacing(6); break;
    case FrameStyle::Overlay: body_->setContentsMargins(8, 6, 8, 8); body_->setSpacing(4); break;
    case FrameStyle::Plain: body_->setContentsMargins(0, 0, 0, 0); body_->setSpacing(6); break;
    }
}

void GroupFrame::stateApplied()
{
    // Only a repaint: a frame's size comes from its layout, not from its caption.
    update();
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QString title = QString::fromStdString(state_.caption);
    switch (style_) {
    case FrameStyle::Group: {
        // Each style decodes the state colour against its own default, so a system colour value
        // gives back that default.
        const QColor bg = state_.hasColor ? look::fromPlatform(state_.color, look::FaceLight) : look::FaceLight;
        p.setPen(QPen(look::Frame, 1));
        p.setBrush(bg);
        p.drawRoundedRect(r, 5, 5);
        if (!title.isEmpty()) {
            p.setFont(look::panelFont(11, true));
            p.setPen(isEnabled() ? look::Title : look::TextDim);
            // The title is drawn inside the TitleHeight band that the body margin keeps free.
            p.drawText(QRect(8, 2, width() - 12, TitleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       title);
        }
        break;
    }
    case FrameStyle::Sub:
        // Sub has no border and fills only when a colour is set.
        if (state_.hasColor)
            p.fillRect(rect(), look::fromPlatform(state_.color, look::FaceLight));
        if (!title.isEmpty()) {
            p.setFont(look::panelFont(10, true));
            p.setPen(isEnabled() ? look::TextDim.darker(125) : look::TextDim);
            p.drawText(QRect(0, 0, width(), 12), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
        }
        break;
    case FrameStyle::Tile: {
        const QColor bg = state_.hasColor ? look::fromPlatform(state_.color, look::Tile) : look::Tile;
        p.setPen(QPen(look::Frame, 1));
        p.setBrush(bg);
        p.drawRoundedRect(r, 6, 6);
        if (!title.isEmpty()) {
            p.setFont(look::panelFont(16, true));
            p.setPen(isEnabled() ? look::Text : look::TextDim);
            // The tile caption is centred in a 26 by 22 box whose left edge is titleIndent_, 8 px
            // unless set.
            p.drawText(QRect(titleIndent_, 3, 26, 22), Qt::AlignCenter | Qt::TextSingleLine, title);
        }
        break;
    }
    case FrameStyle::Bar: {
        // A vertical gradient from 4% lighter at the top to 2% darker at the bottom, with a darker
        // line along the bottom and a translucent white line along the top.
        QLinearGradient g(0, 0, 0, height());
        const QColor base = state_.hasColor ? look::fromPlatform(state_.color, look::Face) : look::Face;
        g.setColorAt(0, base.lighter(104));
        g.setColorAt(1, base.darker(102));
        p.fillRect(rect(), g);
        p.setPen(QPen(look::FaceDark, 1));
        p.drawLine(QPointF(0, r.bottom()), QPointF(width(), r.bottom()));
        p.setPen(QPen(QColor(255, 255, 255, 160), 1));
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
        break;
    }
    case FrameStyle::Overlay: {
        const QColor bg = state_.hasColor ? look::fromPlatform(state_.color, look::Tile) : look::Tile;
        p.setPen(QPen(look::Frame, 1));
        p.setBrush(bg);
        p.drawRoundedRect(r, 6, 6);
        if (!title.isEmpty()) {
            p.setFont(look::panelFont(12, true));
            p.setPen(look::Title);
            p.drawText(QRect(10, 4, width() - 20, 20), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
        }
        break;
    }
    case FrameStyle::Plain:
        // A Plain frame draws nothing unless the state gives it a colour.
        if (state_.hasColor)
            p.fillRect(rect(), look::fromPlatform(state_.color, look::Face));
        break;
    }
}

// ---- Spinner ------------------------------------------------------------------

Spinner::Spinner(std::string name, ControlSink* sink, QWidget* parent, int size)
    : PanelControl(std::move(name), sink, parent), timer_(new QTimer(this)), size_(size)
{
    // A fixed square whose size_ sets spoke length and stroke width in paintEvent.
    setFixedSize(size, size);
    // Twelve steps of 70 ms make one full turn in 840 ms.
    timer_->setInterval(70);
    connect(timer_, &QTimer::timeout, this, [this] {
        // step_ wraps at 12, one step per spoke, and marks the brightest spoke.
        step_ = (step_ + 1) % 12;
        update();
    });
}

void Spinner::showEvent(QShowEvent*)
{
    // The timer runs only while the spinner is shown, so a hidden spinner causes no repaints.
    timer_->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    timer_->stop();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const qreal outer = size_ / 2.0 - 1.5;
    const qreal inner = outer * 0.5;
    for (int i = 0; i < 12; ++i) {
        // age counts steps since spoke i was the head, with +12 keeping it non-negative: the head
        // is 0 and the spoke just behind it is 1.
        const int age = (step_ - i + 12) % 12;
        QColor col = look::Accent;
        // Opacity drops 1/9 per step of age down to 0.15: age 0 is opaque, age 4 about 0.56, and
        // ages 8 and up sit at 0.15.
        col.setAlphaF(std::max(0.15, 1.0 - age / 9.0));
        // Stroke width scales with size, at least 1.5 px; the default 22 px gives 2 px.
        p.setPen(QPen(col, std::max(1.5, size_ / 11.0), Qt::SolidLine, Qt::RoundCap));
        // Spokes are 30 degrees apart, running clockwise from twelve o'clock, each from half the
        // outer radius out to the outer radius.
        const qreal a = i * M_PI / 6.0;
        p.drawLine(c + QPointF(std::sin(a) * inner, -std::cos(a) * inner),
                   c + QPointF(std::sin(a) * outer, -std::cos(a) * outer));
    }
}

// ---- RadioStrip ---------------------------------------------------------------

RadioStrip::RadioStrip(std::string name, QStringList items, Controls* model, ControlSink* sink, QWidget* parent)
    : PanelControl(std::move(name), sink, parent), items_(std::move(items)), model_(model)
{
}

QSize RadioStrip::sizeHint() const
{
    const QFontMetrics fm(look::panelFont(11, true));
    // The width is the larger of the bold title plus 16 px and 44 px per item plus 12; the height
    // is always 46.
    const int title = fm.horizontalAdvance(QString::fromStdString(state_.caption)) + 16;
    return {std::max(title, 44 * static_cast<int>(items_.size()) + 12), 46};
}

int RadioStrip::itemAt(QPoint pt) const
{
    // The top 20 px are the title row, so a hit there, or a strip with no items, gives -1.
    if (items_.isEmpty() || pt.y() < 20)
        return -1;
    // Uses the same cell split as paintEvent: a 6 px margin each side and equal cells. With width
    // 150 and 3 items, w is 46 and x = 60 maps to item 1.
    const int w = (width() - 12) / static_cast<int>(items_.size());
    // std::max keeps the divisor at least 1 when the strip is narrower than its margins.
    const int i = (pt.x() - 6) / std::max(w, 1);
    return i >= 0 && i < items_.size() ? i : -1;
}

void RadioStrip::mousePressEvent(QMouseEvent* e)
{
    const int item = itemAt(e->position().toPoint());
    // Right clicks or clicks outside the items leave the selection alone; without a model the
    // strip only reports.
    if (e->button() == Qt::LeftButton && item >= 0 && model_) {
        // The choice is the user's input: it is in the model before the click is reported.
        (*model_)[controlName()].itemIndex = item;
        state_.itemIndex = item;
        update();
    }
    // The base class then reports MouseDown, and later Click, with the new index already stored.
    PanelControl::mousePressEvent(e);
}

void RadioStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(look::Frame, 1));
    p.setBrush(QColor(0xF7, 0xF8, 0xFA, 235));
    p.drawRoundedRect(r, 5, 5);
    p.setFont(look::panelFont(11, true));
    p.setPen(look::Title);
    p.drawText(QRect(8, 2, width() - 16, 18), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QString::fromStdString(state_.caption));
    if (items_.isEmpty())
        return;
    // Cells are laid out exactly as itemAt splits them, so hits match what is drawn.
    const int w = (width() - 12) / static_cast<int>(items_.size());
    p.setFont(look::panelFont(11));
    for (int i = 0; i < items_.size(); ++i) {
        const QRectF cell(6 + i * w, 22, w, 20);
        // A 12 px radio glyph sits at the cell's left, and the item text starts 18 px in.
        const QRectF dot(cell.left() + 2, cell.center().y() - 6, 12, 12);
        paintGlyph(p, dot, i == state_.itemIndex ? "radio-on" : "radio-off",
                   i == state_.itemIndex ? look::Accent : look::TextDim);
        p.setPen(look::Text);
        p.drawText(cell.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, items_[i]);
    }
}

} // namespace orv::ui
