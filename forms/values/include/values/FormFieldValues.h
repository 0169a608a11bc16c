// The values a claim form's dynamic fields are filled with: the value callback the fill-in asks for
// every input call, answered by the calculator of the form's family or by the generic claim fields,
// from the open claim (core::ClaimTable), its estimates (core::EstimateTable), their coverages and
// the claim's phone book.
#pragma once

#include <report/Values.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace values {

// What one call of the value callback reads and may change. The integers, Booleans and doubles are
// the item row's Integer1..3, Logical1..3 and Real1..3; they carry over between the calls of one item.
struct FormFieldValues
{
    // The value when it fits one line.
    std::string Text;
    // A long value or an image; when set it takes precedence over Text. Owned by the value, so
    // nothing outlives the call unowned.
    std::optional<std::string> PText;
    bool Found = false;
    // Integer1: bit AnswerBit(n) set = answer n was found; Integer3: the same bit set = answer n was
    // edited by hand.
    std::array<std::int32_t, 3> Integers{};
    std::array<bool, 3> Logicals{};
    std::array<double, 3> Reals{};
    report::ReportFont Font;

    friend bool operator==(const FormFieldValues &, const FormFieldValues &) = default;
};

// The bit of Integer1 and Integer3 that answer AnswerIndex owns. The integers hold 32 bits and a
// template may ask for more answers: answer 32 shares bit 0 with answer 0, and so on round.
[[nodiscard]] std::uint32_t AnswerBit(std::int32_t AnswerIndex);

using TFormFieldValueProc = std::function<void(
    std::string_view Prompt, std::string_view FormDescription, std::int32_t AnswerIndex, FormFieldValues &values)>;

// The value callback of the claim forms. Prompt and form title are compared upper-cased. An answer
// marked as edited in Integer3 is left exactly as given.
void GetFormFieldValue(
    std::string_view Prompt, std::string_view FormDescription, std::int32_t AnswerIndex, FormFieldValues &values);

class FormValueCache;

// Keeps the claim's phone-book entries and its estimates' figures for the life of one fill-in: a
// form asks for the same parties and figures again and again, and the tables under them do not
// change while it is filled in. Without a scope every answer reads the tables afresh; with one the
// answers are the same, read once. A scope made inside another starts afresh and gives the outer
// one back when it ends. Main thread only, as every form value.
class FormValueCacheScope
{
public:
    FormValueCacheScope();
    ~FormValueCacheScope();
    FormValueCacheScope(const FormValueCacheScope &) = delete;
    FormValueCacheScope &operator=(const FormValueCacheScope &) = delete;

private:
    std::unique_ptr<FormValueCache> m_cache;
    FormValueCache *m_outer = nullptr;
};

enum class OrganisationKind { AdjustingCompany, Carrier };

// Section "Organisation", key "OrganisationKind" of DBAlias.ini beside the program: "Carrier" (any
// letter case) or else an adjusting company, also when the file or the key is missing.
OrganisationKind ReadOrganisationKind();

} // namespace values
