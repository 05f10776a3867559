// The widgets of the front panel.  Each one renders the ControlState of the
// control it is named after and reports mouse input under that name; none of
// them decides anything.
#pragma once

#include "shell/Controls.h"
#include "shell/FormEvents.h"
#include "shell/ui/Pictures.h"

#include <QWidget>

#include <string>

class QTimer;
class QBoxLayout;

namespace orv::ui {

// Receives the input of the named controls.
class ControlSink {
public:
    virtual ~ControlSink() = default;
    virtual void controlEvent(const std::string& control, ControlEvent event) = 0;
};

class PanelControl : public QWidget {
    Q_OBJECT
public:
    PanelControl(std::string name, ControlSink* sink, QWidget* parent = nullptr);
    const std::string& controlName() const { return name_; }
    const ControlState& state() const { return state_; }

    // Visible, enabled, hint, cursor and (for controls the logic places) the
    // position; then the control's own look.
    void applyState(const ControlState& s);
    // The logic places this control (left/top in its parent), no layout does.
    void setPlacedByLogic(bool on) { placed_ = on; }
    // Reports mouse input (group frames only report clicks on their background).
    void setReportsInput(bool on) { reports_ = on; }

protected:
    virtual void stateApplied() { update(); }
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    void report(ControlEvent e);

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

    ControlState state_;

private:
    std::string name_;
    ControlSink* sink_;
    bool placed_ = false;
    bool reports_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

// A picture button: the picture numbered by the state from its picture list.
class PictureButton : public PanelControl {
    Q_OBJECT
public:
    PictureButton(std::string name, PictureList list, ControlSink* sink, QWidget* parent = nullptr,
                  QSize size = {});
    PictureList list() const { return list_; }
    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PictureList list_;
    QSize size_;
};

enum class TextStyle {
    Label,    // plain text on the panel
    Small,    // the small labels under buttons
    Readout,  // a recessed read-out window
    Button,   // a key with a caption; `down` shows it pressed in
    Big,      // large text (the DEMO flag, the cylinder mark)
    Swatch,   // a colour chip (the channel colour); the button face shows it empty
};

class TextPanel : public PanelControl {
    Q_OBJECT
public:
    TextPanel(std::string name, TextStyle style, ControlSink* sink, QWidget* parent = nullptr,
              Qt::Alignment align = Qt::AlignCenter);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void stateApplied() override;
    void paintEvent(QPaintEvent*) override;

private:
    QFont textFont() const;
    TextStyle style_;
    Qt::Alignment align_;
};

enum class FrameStyle {
    Group,   // a titled group on the panel
    Sub,     // a titled part inside a group, without a border
    Plain,   // a container without a border
    Tile,    // a channel tile
    Bar,     // a strip of the panel (top bar, bottom strip)
    Overlay, // a floating panel over the chart
};

// A container; its caption is the title of a group.
class GroupFrame : public PanelControl {
    Q_OBJECT
public:
    GroupFrame(std::string name, FrameStyle style, ControlSink* sink, QWidget* parent = nullptr);
    // The layout inside the frame (below the title of a group).
    QBoxLayout* body() const { return body_; }
    // Where a tile writes its caption (the channel letter) in its top row.
    void setTitleIndent(int px) { titleIndent_ = px; }

protected:
    void paintEvent(QPaintEvent*) override;
    void stateApplied() override;

private:
    FrameStyle style_;
    QBoxLayout* body_;
    int titleIndent_ = 8;
};

// The wait / connection animation: turns while it is shown.
class Spinner : public PanelControl {
    Q_OBJECT
public:
    Spinner(std::string name, ControlSink* sink, QWidget* parent = nullptr, int size = 22);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer* timer_;
    int size_;
    int step_ = 0;
};

// A radio group whose items are fixed (the sections selector).  A click stores
// the chosen item in the state's itemIndex before it is reported.
class RadioStrip : public PanelControl {
    Q_OBJECT
public:
    RadioStrip(std::string name, QStringList items, Controls* model, ControlSink* sink, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int itemAt(QPoint p) const;
    QStringList items_;
    Controls* model_;
};

} // namespace orv::ui
