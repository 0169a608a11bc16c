// Filling a claim form instance from the claim's data before it prints: every input call of every
// dynamic text and dynamic image is answered through the value callback, in item order and within
// an item in call order, and the answers go back to the item's row of FORMITEM.DB. Answers the
// user has edited (bit n mod 32 of the row's Integer3 for answer n) can be kept. Main thread only; the
// shared interpreter must be held by the caller.
#pragma once

#include <values/FormFieldValues.h>

#include <db/Dataset.h>

#include <cstdint>
#include <filesystem>

namespace formsprint {

enum class EditedAnswers {
    Refill, // Integer3 is cleared first and every answer is filled again
    Keep, // an answer whose Integer3 bit is set stays as stored
};

// The fill-in's tables; one shared instance while a fill-in runs. A plain object: it never shows.
class TFillInFormForm
{
public:
    TFillInFormForm();
    ~TFillInFormForm();
    TFillInFormForm(const TFillInFormForm &) = delete;
    TFillInFormForm &operator=(const TFillInFormForm &) = delete;

    // DatabaseName is the claim folder. Raises platform::DatabaseError (after the guarded step's own
    // box) when a table step fails; whatever the callback raises passes on. Both tables are closed
    // on every path.
    void FillInForm(const std::filesystem::path &DatabaseName, std::int32_t FormId,
        const values::TFormFieldValueProc &ValueProc, EditedAnswers KeepEdited);

    db::Dataset FormTable;
    db::Dataset FormItemTable;
};

// The shared fill-in while one exists, else nullptr.
TFillInFormForm *FillInFormForm();

// FillInForm on the shared instance, made for the call when there is none.
void FillInFormInstance(const std::filesystem::path &DatabaseName, std::int32_t FormId, EditedAnswers KeepEdited,
    const values::TFormFieldValueProc &ValueProc);

// The separator that ends an answer in an answers text, with the line break writers add after it.
inline constexpr std::string_view AnswerTerminator = "\\\r\n";

// An answer as it may stand in an answers text: a "\" inside it would end it early and move every
// later answer one place, so it is written as "/".
[[nodiscard]] std::string StorableAnswer(std::string_view answer);

} // namespace formsprint
