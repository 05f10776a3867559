/*
 * Keeps named control states in a map whose transparent comparator lets string_view names be
 * looked up without building a string. Writes go through operator[], which creates a missing
 * control and bumps the version. The read accessors use find() and answer ControlState's defaults
 * for a control never set, without creating it.
 */
#include "shell/Controls.h"

namespace orv {

ControlState& Controls::operator[](std::string_view name)
{
    ++version_;
    auto it = states_.find(name);
    if (it == states_.end())
        it = states_.emplace(std::string(name), ControlState{}).first;
    return it->second;
}

const ControlState* Controls::find(std::string_view name) const
{
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

bool Controls::visible(std::string_view name) const
{
    const ControlState* s = find(name);
    return s ? s->visible : true;
}
bool Controls::enabled(std::string_view name) const
{
    const ControlState* s = find(name);
    return s ? s->enabled : true;
}
int Controls::picture(std::string_view name) const
{
    const ControlState* s = find(name);
    return s ? s->picture : 0;
}
std::string Controls::caption(std::string_view name) const
{
    const ControlState* s = find(name);
    return s ? s->caption : std::string();
}
std::string Controls::hint(std::string_view name) const
{
    const ControlState* s = find(name);
    return s ? s->hint : std::string();
}

} // namespace orv
