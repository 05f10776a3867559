/*
 * Holds the fixed service orders of the three servicers and the name table, and walks a
 * RequestFlags set in one of those orders. Flags are plain booleans indexed by the Request value,
 * and actions are std::function slots filled through setAction. service visits each flag of the
 * chosen order once per call and lets an optional hook veto it. It then hands the flag to
 * serviceOne, which runs the registered action or, with none registered, just clears the flag.
 */
#include "acquisition/Requests.h"

namespace orv {

namespace {
using R = Request;

// StartCritical and StartDemoCritical appear only in the idle order, so the record loop never
// services them.
constexpr Request kRecordOrder[] = {
    R::SynchroCritical, R::TPSChangeCritical, R::Active_ChanlesChangeCritical, R::ScopeLabModeCritical,
    R::ScopeUnModeCritical, R::PreTrigerCritical, R::DissconnectCritical, R::DividersCritical,
    R::ChangeProbeCritical, R::AddNewProbeCritical, R::AddNewAutomotiveCritical, R::AutomotiveCritical,
    R::EraseProbeCritical, R::PrintCritical, R::OpenCritical, R::SaveCritical, R::AboutCritical,
    R::SettingsCritical, R::HelpCritical, R::ButtonAutomotiveCritical,
};

// The roll loop leaves out SynchroCritical, PreTrigerCritical, ChangeProbeCritical,
// AutomotiveCritical and both start requests. It tests DividersCritical after SettingsCritical
// rather than after DissconnectCritical.
constexpr Request kRollOrder[] = {
    R::TPSChangeCritical, R::Active_ChanlesChangeCritical, R::ScopeLabModeCritical, R::ScopeUnModeCritical,
    R::DissconnectCritical, R::AddNewProbeCritical, R::AddNewAutomotiveCritical, R::EraseProbeCritical,
    R::PrintCritical, R::OpenCritical, R::SaveCritical, R::AboutCritical, R::SettingsCritical,
    R::DividersCritical, R::HelpCritical, R::ButtonAutomotiveCritical,
};

constexpr Request kIdleOrder[] = {
    R::SynchroCritical, R::TPSChangeCritical, R::Active_ChanlesChangeCritical, R::ScopeLabModeCritical,
    R::ScopeUnModeCritical, R::PreTrigerCritical, R::DissconnectCritical, R::DividersCritical,
    R::ChangeProbeCritical, R::AddNewProbeCritical, R::AddNewAutomotiveCritical, R::AutomotiveCritical,
    R::EraseProbeCritical, R::PrintCritical, R::OpenCritical, R::SaveCritical, R::AboutCritical,
    R::SettingsCritical, R::HelpCritical, R::ButtonAutomotiveCritical, R::StartCritical, R::StartDemoCritical,
};

// Indexed by the Request value, so the entries must stay in enum order; the static_assert checks
// only the count.
constexpr const char* kNames[] = {
    "SynchroCritical", "TPSChangeCritical", "Active_ChanlesChangeCritical", "ScopeLabModeCritical",
    "ScopeUnModeCritical", "PreTrigerCritical", "DissconnectCritical", "DividersCritical",
    "ChangeProbeCritical", "AddNewProbeCritical", "AddNewAutomotiveCritical", "AutomotiveCritical",
    "EraseProbeCritical", "PrintCritical", "OpenCritical", "SaveCritical", "AboutCritical",
    "SettingsCritical", "HelpCritical", "ButtonAutomotiveCritical", "StartCritical", "StartDemoCritical",
};
static_assert(std::size(kNames) == kRequestCount);
} // namespace

const char* requestName(Request r) { return kNames[static_cast<std::size_t>(r)]; }

std::span<const Request> serviceOrder(Servicer who)
{
    switch (who) {
    case Servicer::RecordLoop: return kRecordOrder;
    case Servicer::RollLoop: return kRollOrder;
    case Servicer::Idle: return kIdleOrder;
    }
    // Reached only with a Servicer outside the three cases; the empty span makes service do
    // nothing.
    return {};
}

bool RequestFlags::anyRaised() const
{
    for (bool f : flags_)
        if (f)
            return true;
    return false;
}

void RequestFlags::service(Servicer who, const std::function<bool(Request)>& before)
{
    for (Request r : serviceOrder(who)) {
        if (!raised(r))
            continue;
        if (before && !before(r))
            continue;
        serviceOne(r);
    }
}

void RequestFlags::serviceOne(Request r)
{
    if (!raised(r))
        return;
    // Each action clears its own flag on entry (and raises it again when it
    // finds a transaction in flight).
    if (auto& action = actions_[index(r)])
        action();
    else
        clear(r);
}

} // namespace orv
