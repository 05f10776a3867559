/*
 * These tests drive MainWindow from both sides: they change the Controls model and call refresh(),
 * or they send Qt mouse, key, close and resize input and check what arrives in the FormEvents
 * recorder. Every test starts from the fixture, which loads the design and its English texts into
 * the model before the window is built on that model. Model changes reach the widgets only through
 * refresh(). The window reports input by control name, so the recorder can look up the model state
 * of each control at the moment its event arrives.
 */
#include "shell/LanguageRows.h"
#include "shell/MainWindowDesign.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PanelWidgets.h"
#include "tests/shell/FakeTextMeasure.h"
#include "tests/shell/QtApp.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orv;
using namespace orv::ui;

namespace {

// Records what the window hands to the logic.
class RecordingEvents final : public FormEvents {
public:
    // The model is held by reference and read on every event, so it must outlive the recorder; in
    // Fixture it is declared before the recorder and is therefore constructed first.
    explicit RecordingEvents(Controls& model) : model_(model) {}
    struct Event {
        std::string control;
        ControlEvent event;
        // Holds -99 when the model has no control of that name.
        int itemIndex; // the control's itemIndex when the event arrived
    };
    std::vector<Event> events;
    std::vector<std::pair<int, ShiftState>> keys;
    std::vector<std::pair<int, int>> sizes;
    int closeQueries = 0;
    int closedCalls = 0;
    bool allowClose = false;

    void controlEvent(std::string_view control, ControlEvent event) override
    {
        const ControlState* s = model_.find(control);
        events.push_back({std::string(control), event, s ? s->itemIndex : -99});
    }
    // Returns true for every code except 9, which is the code Tab arrives as in the key test, and
    // codes 37 to 40.
    bool dialogKey(int key) override { return !(key == 9 || (key >= 37 && key <= 40)); }
    // Records the key, then sets it to 0.
    void keyDown(int& key, ShiftState shift) override
    {
        keys.emplace_back(key, shift);
        key = 0;
    }
    void resized(int w, int h) override { sizes.emplace_back(w, h); }
    bool closeQuery() override
    {
        ++closeQueries;
        // Refuses by default, so the close test can check that a refused close leaves the window
        // shown.
        return allowClose;
    }
    void closed() override { ++closedCalls; }

private:
    Controls& model_;
};

struct Fixture : ::testing::Test {
    // The shared QApplication must exist before any widget. The design and its English texts are
    // put into the model before the window is built, so the window's first look already has them.
    // processEvents lets the events queued by show() run before a test starts.
    Fixture()
    {
        orv::testing::qtApp();
        loadMainWindowDesign(model);
        applyEnglishToControls(model, measure);
        window = std::make_unique<MainWindow>(model, events);
        window->show();
        QCoreApplication::processEvents();
    }
    ~Fixture() override
    {
        // Set before the window is reset, so any close query made during teardown returns true.
        events.allowClose = true;
        window.reset();
    }
    template <typename T = PanelControl>
    T* view(const char* name)
    {
        // Yields null, and a failed expectation naming the control, when no control has that name
        // or it is not a T.
        auto* v = dynamic_cast<T*>(window->control(name));
        EXPECT_NE(v, nullptr) << name;
        return v;
    }
    std::vector<std::string> eventsOf(const std::string& name) const
    {
        // Keeps the order the events arrived in. Any event other than the five named before it is
        // written as "Leave".
        std::vector<std::string> out;
        for (const auto& e : events.events)
            if (e.control == name)
                out.push_back(e.event == ControlEvent::Click       ? "Click"
                              : e.event == ControlEvent::MouseDown ? "MouseDown"
                              : e.event == ControlEvent::MouseUp   ? "MouseUp"
                              : e.event == ControlEvent::DoubleClick ? "DoubleClick"
                              : e.event == ControlEvent::Enter     ? "Enter"
                                                                   : "Leave");
        return out;
    }

    orv::testing::FakeTextMeasure measure;
    Controls model;
    RecordingEvents events{model};
    // Declared last, so on teardown the window goes before the recorder and the model it uses.
    std::unique_ptr<MainWindow> window;
};

} // namespace

using MainWindowTest = Fixture;

TEST_F(MainWindowTest, RendersTheDesignAndTheLanguage)
{
    EXPECT_EQ(window->windowTitle(), "Orvento 3");
    EXPECT_EQ(view("TriggerBox")->state().caption, "Trigger");
    EXPECT_EQ(view("ImageStart")->toolTip(), "Start");
    EXPECT_FALSE(view("LabelDemo")->isVisibleTo(window.get()));
    EXPECT_FALSE(view("ImageStop")->isVisibleTo(window.get()));
    EXPECT_TRUE(view("ImageStart")->isVisibleTo(window.get()));
    // Picture 1 comes from the design, and the picture list is bound to the control itself.
    EXPECT_EQ(view<PictureButton>("ImageFast")->state().picture, 1);
    EXPECT_EQ(view<PictureButton>("ImageFast")->list(), PictureList::Fast);
    EXPECT_GE(window->minimumWidth(), 1000);
    EXPECT_GE(window->minimumHeight(), 700);
}

TEST_F(MainWindowTest, FollowsEveryChangeOfTheModel)
{
    model.setCaption("TPSText", "5ms");
    model.setEnabled("ImageTimePlus", false);
    model.setPicture("ImageStart", 2);
    model.setVisible("LabelDemo", true);
    model.setVisible("ImageStart", false);
    model.setHint("ImageOpen", "Open a file");
    model.setCursor("ImageOpen", Cursor::Default);
    model.setEnabled("TriggerBox", false);
    model.windowCaption = "Orvento 3 Disconnected";
    // None of the model changes above reach the widgets until this call.
    window->refresh();

    EXPECT_EQ(view("TPSText")->state().caption, "5ms");
    EXPECT_FALSE(view("ImageTimePlus")->isEnabled());
    EXPECT_EQ(view("ImageStart")->state().picture, 2);
    EXPECT_TRUE(view("LabelDemo")->isVisibleTo(window.get()));
    EXPECT_FALSE(view("ImageStart")->isVisibleTo(window.get()));
    EXPECT_EQ(view("ImageOpen")->toolTip(), "Open a file");
    // Cursor::Default shows as Qt's arrow cursor.
    EXPECT_EQ(view("ImageOpen")->cursor().shape(), Qt::ArrowCursor);
    // A disabled group disables what it holds.
    EXPECT_FALSE(view("ImageNone")->isEnabled());
    EXPECT_EQ(window->windowTitle(), "Orvento 3 Disconnected");

    model.setEnabled("TriggerBox", true);
    model.setEnabled("ImageTimePlus", true);
    window->refresh();
    // Enabling the group again gives its children back their own enabled state.
    EXPECT_TRUE(view("ImageNone")->isEnabled());
    EXPECT_TRUE(view("ImageTimePlus")->isEnabled());
}

TEST_F(MainWindowTest, ForwardsMouseInputByControlName)
{
    QTest::mouseClick(view("ImageStart"), Qt::LeftButton);
    // The window reports Click between the press and the release.
    EXPECT_EQ(eventsOf("ImageStart"), (std::vector<std::string>{"MouseDown", "Click", "MouseUp"}));

    // A disabled control reports nothing.
    model.setEnabled("ImageSave", false);
    window->refresh();
    QTest::mouseClick(view("ImageSave"), Qt::LeftButton);
    EXPECT_TRUE(eventsOf("ImageSave").empty());

    // A press that ends outside the control is no click.
    PanelControl* plus = view("ImageTimePlus");
    QTest::mousePress(plus, Qt::LeftButton);
    // The release lands at (-20, -20) relative to the control, outside its rectangle, so MouseDown
    // and MouseUp arrive but no Click does.
    QTest::mouseRelease(plus, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(eventsOf("ImageTimePlus"), (std::vector<std::string>{"MouseDown", "MouseUp"}));
}

TEST_F(MainWindowTest, StoresARadioChoiceBeforeReportingTheClick)
{
    model.setVisible("Sections720", true);
    window->refresh();
    PanelControl* sections = view("Sections720");
    sections->resize(sections->sizeHint());
    // The width is taken as four equal items between 6-pixel margins. For a width of 412,
    // itemWidth is 100 and x is 6 + 200 + 5 = 211, which lies 5 pixels into item 2 (the third).
    const int itemWidth = (sections->width() - 12) / 4;
    QTest::mouseClick(sections, Qt::LeftButton, {}, QPoint(6 + 2 * itemWidth + 5, 32));
    ASSERT_FALSE(events.events.empty());
    EXPECT_EQ(events.events.back().control, "Sections720");
    EXPECT_EQ(model["Sections720"].itemIndex, 2);
    // The last event is the MouseUp, so the one before it is the Click. The index recorded at that
    // moment shows the window had already written the choice into the model.
    EXPECT_EQ(events.events[events.events.size() - 2].itemIndex, 2); // the click saw the choice
}

TEST_F(MainWindowTest, EveryKeyGoesToTheLogicAndTabNeverMovesTheFocus)
{
    // Kept so the test can check that Tab moved nothing.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(window.get(), Qt::Key_Tab);
    QTest::keyClick(view("ImageStart"), Qt::Key_A, Qt::ShiftModifier);
    QTest::keyClick(window.get(), Qt::Key_F1);
    QTest::keyClick(window.get(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(window.get(), Qt::Key_Minus);
    // The Shift key itself arrives too (code 16), as a key of its own.
    ASSERT_EQ(events.keys.size(), 6u);
    EXPECT_EQ(events.keys[1].first, 16);
    // Dropping the Shift entry lines the list up with the five clicks.
    events.keys.erase(events.keys.begin() + 1);
    EXPECT_EQ(events.keys[0].first, 9);
    EXPECT_EQ(events.keys[1].first, 'A');
    EXPECT_TRUE(events.keys[1].second.shift);
    EXPECT_EQ(events.keys[2].first, 112);
    // The keypad plus arrives as 107, and the plain minus below as 189.
    EXPECT_EQ(events.keys[3].first, 107);
    EXPECT_EQ(events.keys[4].first, 189);
    EXPECT_EQ(QApplication::focusWidget(), focus);

    // A disabled window takes no keys.
    model.windowEnabled = false;
    window->refresh();
    QTest::keyClick(window.get(), Qt::Key_Space);
    // Still five after the erase above, so Space never reached the logic.
    EXPECT_EQ(events.keys.size(), 5u);
}

TEST_F(MainWindowTest, AsksTheLogicBeforeClosingAndClosesWhenAsked)
{
    // The recorder refuses, so the logic is asked once, closed() is never called, and the window
    // stays shown.
    window->close();
    EXPECT_EQ(events.closeQueries, 1);
    EXPECT_EQ(events.closedCalls, 0);
    EXPECT_TRUE(window->isVisible());

    // The logic closes the window itself once it is ready.
    events.allowClose = true;
    model.windowCloseRequested = true;
    // A close request in the model is acted on by refresh(). processEvents lets the close run: the
    // logic is asked a second time, now agrees, and gets closed() once. The window then clears the
    // flag in the model.
    window->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(events.closeQueries, 2);
    EXPECT_EQ(events.closedCalls, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(model.windowCloseRequested);
}

TEST_F(MainWindowTest, ReportsItsSize)
{
    // Sizes reported since show() are dropped, so only this resize counts.
    events.sizes.clear();
    window->resize(1100, 760);
    QCoreApplication::processEvents();
    ASSERT_FALSE(events.sizes.empty());
    EXPECT_EQ(events.sizes.back(), std::make_pair(1100, 760));
}
