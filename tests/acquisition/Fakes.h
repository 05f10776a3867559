// Test stand-ins for the ports that talk to a person or a font: scripted dialog
// answers, an in-memory settings store and a fixed-width text measure.
#pragma once

#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/TextMeasure.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <vector>

namespace orv::testing {

class ScriptedDialogs : public Dialogs {
public:
    std::deque<DialogButton> answers;  // next answers to confirmations (OK when empty)
    std::deque<std::optional<std::string>> files; // next answers to file dialogs (cancel when empty)
    std::vector<std::string> asked;    // texts of every confirmation, in order
    std::vector<std::uint64_t> askedAt; // when (filled by the test's clock hook)
    std::function<std::uint64_t()> clock;

    DialogButton confirmOkCancel(const std::string& text) override { return answer(text, DialogButton::Ok); }
    DialogButton confirmYesNoCancel(const std::string& text) override { return answer(text, DialogButton::Yes); }
    void information(const std::string& text) override { asked.push_back(text); }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return nextFile(); }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return nextFile(); }

private:
    DialogButton answer(const std::string& text, DialogButton fallback)
    {
        asked.push_back(text);
        askedAt.push_back(clock ? clock() : 0);
        if (answers.empty())
            return fallback;
        const DialogButton a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> nextFile()
    {
        if (files.empty())
            return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
};

class MemorySettings : public SettingsStore {
public:
    std::map<std::string, std::int32_t> values;
    std::optional<std::int32_t> readInt(const std::string& name) const override
    {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    void writeInt(const std::string& name, std::int32_t value) override { values[name] = value; }
    void removeAll() override { values.clear(); }
};

// Every character is 7 pixels wide, lines 13 pixels high.
class FixedTextMeasure : public TextMeasure {
public:
    int width(const std::string& utf8Text, const FontSpec&) const override
    {
        int n = 0;
        for (unsigned char c : utf8Text)
            if ((c & 0xC0) != 0x80)
                ++n;
        return 7 * n;
    }
    int height(const FontSpec&) const override { return 13; }
};

} // namespace orv::testing
