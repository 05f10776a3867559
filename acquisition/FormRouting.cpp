// The window's input, routed to the handlers by control name, and the one
// place where every deferred request gets its action.
#include "acquisition/ScopeForm.h"

#include "shell/KeyTable.h"

#include <string>

namespace orv {

// Binds each deferred Request to the handler that runs when the request is serviced. An operation
// that found the link busy raises its request instead of running.
void ScopeForm::registerRequestActions()
{
    requests.setAction(Request::SynchroCritical, [this] { trigger.SendSynchronisation(SynchroMode); });
    requests.setAction(Request::TPSChangeCritical, [this] { timebase.TPSChange(); });
    requests.setAction(Request::Active_ChanlesChangeCritical, [this] { timebase.SetActive(); });
    requests.setAction(Request::PreTrigerCritical, [this] { trigger.SendPreTriger(); });
    requests.setAction(Request::DissconnectCritical, [this] {
        // The flag is cleared here because DisconnectScope reaches TCP_Disconnect, which clears
        // it, only while ScopeConnected is set.
        requests.clear(Request::DissconnectCritical);
        connection.DisconnectScope(true);
    });
    requests.setAction(Request::DividersCritical, [this] { timebase.SetChDiv(); });
    requests.setAction(Request::StartCritical, [this] { acquisition.Start(); });
    requests.setAction(Request::StartDemoCritical, [this] { acquisition.StartDemo(); });
    requests.setAction(Request::OpenCritical, [this] { history.OpenScopeWaveForm(); });
    requests.setAction(Request::SaveCritical, [this] { history.SaveScopeWaveForm(); });
}

namespace {
// "ImageB..." -> 2 for names whose channel letter stands at `pos`.
int channelAt(std::string_view name, std::size_t pos)
{
    // Reads the channel letter at pos. For example, "ChBACText" at 2 gives 'B', which is 2. A name
    // that is too short, or a letter outside A to D, gives 0.
    if (name.size() <= pos)
        return 0;
    const char c = name[pos];
    return (c >= 'A' && c <= 'D') ? c - 'A' + 1 : 0;
}

bool is(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    // Exactly one character must lie between prefix and suffix. "ChAACText" (2+1+6 = 9 characters)
    // matches "Ch"/"ACText", but "ChACText" does not.
    return name.size() == prefix.size() + 1 + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}
} // namespace

void ScopeForm::controlEvent(std::string_view name, ControlEvent event)
{
    // The timebase, range and trigger pictures handle their own looks and clicks.
    if (timebase.controlEvent(name, event) || trigger.controlEvent(name, event))
        return;
    if (history.controlEvent(name, event))
        return;
    const bool click = event == ControlEvent::Click;
    const bool down = event == ControlEvent::MouseDown;
    const bool up = event == ControlEvent::MouseUp;
    const bool enter = event == ControlEvent::Enter;
    const bool leave = event == ControlEvent::Leave;

    if (name == "ImageDisconnected") {
        // While connected, hovering shows picture 2 and leaving shows 1. While disconnected the
        // pictures are 3 and 4. The hint follows ScopeConnected.
        if (click)
            connection.ButtonConnectClick();
        else if (enter)
            connection.showConnectPicture(ScopeConnected ? 2 : 3, ScopeConnected);
        else if (leave)
            connection.showConnectPicture(ScopeConnected ? 1 : 4, ScopeConnected);
        return;
    }
    if (name == "ImageStart") {
        if (click)
            acquisition.ButtonStartClick();
        else if (controls.enabled(name))
            controls.setPicture(name, down ? 1 : enter ? 2 : leave ? 0 : controls.picture(name));
        return;
    }
    if (name == "ImageStop") {
        if (click)
            acquisition.ButtonStopClick();
        else if (controls.enabled(name))
            controls.setPicture(name, down ? 4 : enter ? 5 : leave ? 3 : controls.picture(name));
        return;
    }
    // Channel tiles: coupling, invert and bipolar labels
    if (is(name, "Ch", "ACText") && click)
        return channelOptions.acTextClick(channelAt(name, 2));
    if (is(name, "Ch", "InvText") && click)
        return channelOptions.invTextClick(channelAt(name, 2));
    if (is(name, "Ch", "BiText") && click)
        return channelOptions.biTextClick(channelAt(name, 2));
    // History
    if (up && name == "ImageFirst")
        return history.ImageFirstMouseUp();
    if (up && name == "ImagePrev")
        return history.ImagePrevMouseUp();
    if (up && name == "ImageNext")
        return history.ImageNextMouseUp();
    if (up && name == "ImageLast")
        return history.ImageLastMouseUp();
    if (click && name == "WaveFormPanel")
        return history.WaveFormPanelClick();
}

} // namespace orv

namespace orv {

void ScopeForm::FormKeyDown(int& key, ShiftState shift)
{
    // Takes a snapshot of the window state that routeKey needs. routeKey then picks an action and
    // a channel, which this method dispatches.
    KeyConditions c;
    c.connected = ScopeConnected;
    // find is checked first, so a panel that does not exist counts as hidden.
    c.probePanelVisible = controls.find("PanelChanelMode") && controls.visible("PanelChanelMode");
    c.automotivePanelVisible = controls.find("PanelScopeMode") && controls.visible("PanelScopeMode");
    c.zoomRectangleShown = chart.series[SeriesZoomArea].active && !chart.series[SeriesZoomArea].points.empty();
    c.zoomBarVisible = controls.find("PanelZoomMove") && controls.visible("PanelZoomMove");
    c.channelColumnEnabled = controls.enabled("ChannelBox");
    for (int k = 1; k <= 4; ++k) {
        const std::string box = std::string("Ch") + char('A' + k - 1) + "Box";
        bool enabled = controls.enabled(box);
        // Channel A's box also needs its check picture enabled before its keys count as usable.
        if (k == 1)
            enabled = enabled && controls.enabled("ImageACheck");
        c.channelBoxEnabled[static_cast<std::size_t>(k - 1)] = enabled;
        c.channelOn[static_cast<std::size_t>(k - 1)] = chChecked(k);
    }
    c.triggerBoxEnabled = controls.enabled("TriggerBox");
    c.selectedChannel = ChannelKey;
    c.startShowing = controls.visible("ImageStart");

    const KeyRoute route = routeKey(key, shift, c);
    const int k = route.channel;
    switch (route.action) {
    case KeyAction::Close:
        controls.windowCloseRequested = true;
        controls.touch();
        break;
    case KeyAction::TimeMinus: timebase.TimeMinus(); break;
    case KeyAction::TimePlus: timebase.TimePlus(); break;
    case KeyAction::NextChannel:
        // ChannelChange is cleared before the simulated click on the key picture of the route's
        // channel. For example, channel 3 clicks "ImageCKey", and the click passes through
        // controlEvent like a real one.
        ChannelChange = false;
        controlEvent(std::string("Image") + char('A' + k - 1) + "Key", ControlEvent::Click);
        break;
    case KeyAction::PanelKeyClick:
        controlEvent(std::string("Image") + char('A' + k - 1) + "Key", ControlEvent::Click);
        break;
    case KeyAction::Syn: trigger.Syn(k); break;
    case KeyAction::CheckClick: timebase.ChCheckClick(k); break;
    case KeyAction::ChPlus: timebase.ChPlus(k); break;
    case KeyAction::ChMinus: timebase.ChMinus(k); break;
    case KeyAction::ButtonStartClick: acquisition.ButtonStartClick(); break;
    case KeyAction::ButtonStopClick: acquisition.ButtonStopClick(); break;
    case KeyAction::TrigRisingPlusClick: trigger.TrigRisingPlusClick(); break;
    case KeyAction::TrigRisingMinusClick: trigger.TrigRisingMinusClick(); break;
    case KeyAction::TrigFallingPlusClick: trigger.TrigFallingPlusClick(); break;
    case KeyAction::TrigFallingMinusClick: trigger.TrigFallingMinusClick(); break;
    case KeyAction::TrigPlusClick: trigger.TrigPlusClick(); break;
    case KeyAction::TrigMinusClick: trigger.TrigMinusClick(); break;
    case KeyAction::TresPlusClick: trigger.TresPlusClick(); break;
    case KeyAction::TresMinusClick: trigger.TresMinusClick(); break;
    case KeyAction::TrigNoneClick: trigger.TrigNoneClick(); break;
    case KeyAction::TrigAutoClick: trigger.TrigAutoClick(); break;
    case KeyAction::TrigSingleClick: trigger.TrigSingleClick(); break;
    case KeyAction::PanelFastClick: timebase.PanelFastClick(); break;
    case KeyAction::PanelSlowClick: timebase.PanelSlowClick(); break;
    default:
        // Help, probe and automotive panels, and the zoom keys belong to
        // features that are not part of this window yet: the key is ignored.
        break;
    }
    // key is zeroed after every key, whether it was dispatched or ignored.
    key = 0;
}

} // namespace orv
