#include "formsprint/FillInForm.h"

#include "TableGuards.h"

#include <engine/FormTables.h>

#include <language/Interpreter2.h>

#include <algorithm>
#include <string>
#include <utility>

namespace formsprint {
namespace {

TFillInFormForm *sharedFillIn = nullptr;

// The bit the value callback tests too: an answer it leaves alone as edited must be kept here, or
// the previous answer's value would be written in its place.
bool isEditedAnswer(std::int32_t integer3, std::size_t answer)
{
    return (static_cast<std::uint32_t>(integer3) & values::AnswerBit(static_cast<std::int32_t>(answer))) != 0;
}

std::string formDescription(db::Dataset &FormTable, const std::filesystem::path &folder, std::int32_t FormId)
{
    reopenFormTable(FormTable, folder, engine::FormTableName);
    ClosedOnExit closed(FormTable);
    return FormTable.findKey({FormId}) ? FormTable.fieldByName("Description").asString() : std::string();
}

// The row's Integer1..3, Logical1..3 and Real1..3.
void readRowFigures(db::Dataset &row, values::FormFieldValues &values)
{
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        values.Integers[k] = row.fieldByName("Integer" + n).asInteger();
        values.Logicals[k] = row.fieldByName("Logical" + n).asBoolean();
        values.Reals[k] = row.fieldByName("Real" + n).asFloat();
    }
}

void writeRowFigures(db::Dataset &row, const values::FormFieldValues &values)
{
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        row.fieldByName("Integer" + n).setAsInteger(values.Integers[k]);
        row.fieldByName("Logical" + n).setAsBoolean(values.Logicals[k]);
        row.fieldByName("Real" + n).setAsFloat(values.Reals[k]);
    }
}

report::ReportFont rowFont(db::Dataset &row)
{
    report::ReportFont font;
    font.name = row.fieldByName("Font").asString();
    font.size = row.fieldByName("FontSize").asFloat();
    font.bold = row.fieldByName("Bold").asBoolean();
    font.italic = row.fieldByName("Italic").asBoolean();
    font.underline = row.fieldByName("Underline").asBoolean();
    font.strikeOut = row.fieldByName("Strikeout").asBoolean();
    return font;
}

void writeRowFont(db::Dataset &row, const report::ReportFont &font)
{
    row.fieldByName("Font").setAsString(font.name);
    row.fieldByName("FontSize").setAsFloat(font.size);
    row.fieldByName("Bold").setAsBoolean(font.bold);
    row.fieldByName("Italic").setAsBoolean(font.italic);
    row.fieldByName("Underline").setAsBoolean(font.underline);
    row.fieldByName("Strikeout").setAsBoolean(font.strikeOut);
}

// The callback's answer: the long text when it gave one, else the short one.
const std::string &givenAnswer(const values::FormFieldValues &values)
{
    return values.PText ? *values.PText : values.Text;
}

class ItemFiller
{
public:
    ItemFiller(db::Dataset &items, std::string description, const values::TFormFieldValueProc &valueProc,
        EditedAnswers keepEdited)
        : m_items(items)
        , m_description(std::move(description))
        , m_valueProc(valueProc)
        , m_keepEdited(keepEdited)
    {
    }

    void fillDynamicText()
    {
        if (m_keepEdited == EditedAnswers::Refill) {
            editFormRow(m_items);
            m_items.fieldByName("Integer3").setAsInteger(0);
            postFormRow(m_items);
        }
        values::FormFieldValues values;
        readRowFigures(m_items, values);
        values.Font = rowFont(m_items);
        const std::int32_t edited = values.Integers[2];
        const db::Field text = m_items.fieldByName("Text");
        // The answers are joined as the table stores them (its code page): a kept answer is written
        // back from its stored bytes, which read in Windows-1252 hold "?" for what that lacks; only
        // a refilled answer is converted. The separators are ASCII, alike in every code page.
        const std::string storedAnswers = text.asStoredBytes();
        const language::PromptsAndAnswers calls = language::Interpreter2().CollectPromptsAndAnswers(
            m_items.fieldByName("Prompt").asString(), text.asString());

        std::string answers;
        bool changed = false;
        for (std::size_t j = 0; j < calls.Prompts.size(); ++j) {
            const std::string stored = language::TInterpreter2::GetNthAnswer(j, storedAnswers);
            ask(calls.Prompts[j], j, values);
            if (m_keepEdited == EditedAnswers::Keep && isEditedAnswer(edited, j)) {
                answers += stored;
            } else if (values.Found) {
                answers += text.storableBytes(StorableAnswer(givenAnswer(values)));
                changed = true;
            } else {
                answers += stored;
            }
            answers += AnswerTerminator;
            if (m_keepEdited == EditedAnswers::Refill) {
                changed = true;
                values.Integers[2] = 0;
            }
        }
        m_lastFont = values.Font;
        if (!changed)
            return;
        editFormRow(m_items);
        m_items.fieldByName("Text").setStoredBytes(answers);
        writeRowFigures(m_items, values);
        writeRowFont(m_items, values.Font);
        postFormRow(m_items);
    }

    void fillDynamicImage()
    {
        values::FormFieldValues values;
        readRowFigures(m_items, values);
        values.Font = m_lastFont;
        const std::int32_t edited = values.Integers[2];
        const db::Field imageData = m_items.fieldByName("ImageData");
        // As the answers of a text: what is kept goes back as stored.
        const std::string storedImage = imageData.asStoredBytes();
        const language::PromptsAndAnswers calls = language::Interpreter2().CollectPromptsAndAnswers(
            m_items.fieldByName("Prompt").asString(), imageData.asString());

        std::string image = storedImage;
        bool changed = false;
        for (std::size_t j = 0; j < calls.Prompts.size(); ++j) {
            ask(calls.Prompts[j], j, values);
            if (m_keepEdited == EditedAnswers::Keep && isEditedAnswer(edited, j)) {
                image = language::TInterpreter2::GetNthAnswer(j, storedImage);
            } else if (values.Found) {
                image = imageData.storableBytes(values.PText.value_or(std::string()));
                changed = true;
            } else {
                image = language::TInterpreter2::GetNthAnswer(j, storedImage);
            }
            if (m_keepEdited == EditedAnswers::Refill)
                changed = true;
        }
        if (!changed)
            return;
        editFormRow(m_items);
        m_items.fieldByName("ImageData").setStoredBytes(image);
        postFormRow(m_items);
    }

private:
    // Text and Found carry what the last call left; the long answer never outlives its call.
    void ask(const std::string &prompt, std::size_t answerIndex, values::FormFieldValues &values)
    {
        values.PText.reset();
        m_valueProc(prompt, m_description, static_cast<std::int32_t>(answerIndex), values);
    }

    db::Dataset &m_items;
    const std::string m_description;
    const values::TFormFieldValueProc &m_valueProc;
    const EditedAnswers m_keepEdited;
    // What a dynamic image hands the callback: the font the last dynamic text left.
    report::ReportFont m_lastFont;
};

} // namespace

TFillInFormForm::TFillInFormForm() = default;

TFillInFormForm::~TFillInFormForm()
{
    if (sharedFillIn == this)
        sharedFillIn = nullptr;
}

void TFillInFormForm::FillInForm(const std::filesystem::path &DatabaseName, std::int32_t FormId,
    const values::TFormFieldValueProc &ValueProc, EditedAnswers KeepEdited)
{
    // The claim's tables do not change while one form is filled: what the values read once serves
    // every later prompt of this fill-in.
    const values::FormValueCacheScope valueCache;
    std::string description = formDescription(FormTable, DatabaseName, FormId);

    reopenFormTable(FormItemTable, DatabaseName, engine::FormItemTableName);
    ClosedOnExit closed(FormItemTable);
    FormItemTable.setRange({FormId}, {FormId});
    ItemFiller filler(FormItemTable, std::move(description), ValueProc, KeepEdited);
    for (FormItemTable.first(); !FormItemTable.eof(); FormItemTable.next()) {
        // Compared as stored: a type code outside the known ones is passed over, never cast.
        const std::int32_t type = FormItemTable.fieldByName("ItemType").asInteger();
        if (type == static_cast<std::int32_t>(engine::ItemTypeCode::DynamicText))
            filler.fillDynamicText();
        else if (type == static_cast<std::int32_t>(engine::ItemTypeCode::DynamicImage))
            filler.fillDynamicImage();
    }
    FormItemTable.cancelRange();
}

TFillInFormForm *FillInFormForm()
{
    return sharedFillIn;
}

void FillInFormInstance(const std::filesystem::path &DatabaseName, std::int32_t FormId, EditedAnswers KeepEdited,
    const values::TFormFieldValueProc &ValueProc)
{
    if (sharedFillIn != nullptr) {
        sharedFillIn->FillInForm(DatabaseName, FormId, ValueProc, KeepEdited);
        return;
    }
    TFillInFormForm fillIn;
    sharedFillIn = &fillIn;
    fillIn.FillInForm(DatabaseName, FormId, ValueProc, KeepEdited);
}

std::string StorableAnswer(std::string_view answer)
{
    std::string storable(answer);
    std::replace(storable.begin(), storable.end(), '\\', '/');
    return storable;
}

} // namespace formsprint
