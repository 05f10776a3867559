// A stand-in for the window logic while it is not part of the build: it shows
// the panel as designed, in English and disconnected, and lets Esc close it.
#pragma once

#include "platform/TextMeasure.h"
#include "shell/Controls.h"
#include "shell/FormEvents.h"

namespace orv::ui {

class StubFormEvents final : public FormEvents {
public:
    StubFormEvents(Controls& controls, const TextMeasure& measure);

    void controlEvent(std::string_view control, ControlEvent event) override;
    bool dialogKey(int key) override;
    void keyDown(int& key, ShiftState shift) override;
    void resized(int, int) override {}
    bool closeQuery() override { return true; }
    void closed() override {}

private:
    Controls& controls_;
};

} // namespace orv::ui
