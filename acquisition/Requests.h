// The deferred-request mechanism as data.  An action that must not run in the
// middle of an instrument transaction raises its flag and returns; the record
// loop, the roll loop and the keep-alive's idle service test the flags once per
// pass, in their own fixed orders, and call the action again at a safe point.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>

namespace orv {

enum class Request : std::size_t {
    SynchroCritical,
    TPSChangeCritical,
    Active_ChanlesChangeCritical,
    ScopeLabModeCritical,
    ScopeUnModeCritical,
    PreTrigerCritical,
    DissconnectCritical,
    DividersCritical,
    ChangeProbeCritical,
    AddNewProbeCritical,
    AddNewAutomotiveCritical,
    AutomotiveCritical,
    EraseProbeCritical,
    PrintCritical,
    OpenCritical,
    SaveCritical,
    AboutCritical,
    SettingsCritical,
    HelpCritical,
    ButtonAutomotiveCritical,
    StartCritical,
    StartDemoCritical,
    Count
};

inline constexpr std::size_t kRequestCount = static_cast<std::size_t>(Request::Count);

const char* requestName(Request r);

// Who services the flags.
enum class Servicer { RecordLoop, RollLoop, Idle };

// The service order of each servicer.
std::span<const Request> serviceOrder(Servicer who);

class RequestFlags {
public:
    bool raised(Request r) const { return flags_[index(r)]; }
    void raise(Request r) { flags_[index(r)] = true; }
    void clear(Request r) { flags_[index(r)] = false; }
    void set(Request r, bool on) { flags_[index(r)] = on; }
    bool anyRaised() const;

    // Registers the action that services a flag.  A flag without an action is
    // never raised: nothing exists that could raise it.
    void setAction(Request r, std::function<void()> action) { actions_[index(r)] = std::move(action); }
    bool hasAction(Request r) const { return static_cast<bool>(actions_[index(r)]); }

    // Tests every flag of the servicer's order once; `before(r)` runs ahead of
    // the action of a raised flag and may veto it by returning false.
    void service(Servicer who, const std::function<bool(Request)>& before = {});
    // Calls the action of one flag if it is raised.
    void serviceOne(Request r);

private:
    static std::size_t index(Request r) { return static_cast<std::size_t>(r); }
    std::array<bool, kRequestCount> flags_{};
    std::array<std::function<void()>, kRequestCount> actions_{};
};

} // namespace orv
