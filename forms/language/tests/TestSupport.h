// Callbacks and boxes shared by the language tests.
#pragma once

#include "language/TInterpreter2.h"

#include <dialogs/MessageBox.h>

#include <map>
#include <optional>
#include <string>

namespace languagetest {

// A callback that knows fixed field texts, found by exact name.
inline language::TFieldValueEvent fieldTexts(std::map<std::string, std::string> fields)
{
    return {[fields = std::move(fields)](const std::string &name) -> std::optional<std::string> {
                const auto found = fields.find(name);
                if (found == fields.end())
                    return std::nullopt;
                return found->second;
            },
        language::FieldNameMatch::ExactCase};
}

inline dialogs::Message errorBox(std::string text)
{
    return {dialogs::Style::Error, "Error", std::move(text), dialogs::Buttons::Ok, dialogs::Button::Ok};
}

inline dialogs::Message warningBox(std::string text)
{
    return {dialogs::Style::Warning, "Warning", std::move(text), dialogs::Buttons::Ok, dialogs::Button::Ok};
}

// Turns the global switch on for one test and off again, whatever the test does.
class BlankZeroValuesOn
{
public:
    BlankZeroValuesOn() { language::BlankZeroValues = true; }
    ~BlankZeroValuesOn() { language::BlankZeroValues = false; }
    BlankZeroValuesOn(const BlankZeroValuesOn &) = delete;
    BlankZeroValuesOn &operator=(const BlankZeroValuesOn &) = delete;
};

} // namespace languagetest
