/*
 * Turns the answers of the selected NFIP forms into an ini file for upload or export.
 * BuildUploadIni sorts the print list into a Classified, lets writeForms fill an IniText in
 * memory, saves it and then runs failedCheck on the same text. writeForms uses one AnswerWriter,
 * which walks a form's rows in FormItem.db and tries the key rows of the form's section on each.
 * The item table is shared state: the interpreter may ask for another field in the middle of the
 * walk, and the table must then return to its row.
 */
#include "printing/FloodIni.h"

#include "FloodKeyTables.h"
#include "printing/ReportBlocks.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/IniAmounts.h>
#include <core/Misc_Funcs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <language/Interpreter2.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace printing {
namespace {

namespace fs = std::filesystem;
using flood::KeyRow;

constexpr core::ContextMessageId FloodTableContext = 999;
constexpr std::string_view UploadIniName = "VT_Upload.ini";
constexpr std::string_view ExportIniName = "XMLworking.ini";
constexpr std::string_view ExportFolderName = "XML_Output";
constexpr std::int32_t ComputedItemType = 5;

enum class FormKind { ProofOfLoss, AdvancePayment, PhotoSheets, Preliminary, Final };

// The forms picked from the print list, each by the SourceID that finds it in Form.DB. An empty
// optional means the list has no such form.
struct Classified
{
    std::optional<std::int32_t> proofOfLoss;
    std::optional<std::int32_t> advancePayment;
    bool photoSheets = false;
    std::optional<std::int32_t> preliminary;
    std::optional<std::int32_t> final;
    bool tenant = false;

    // Photo sheets do not count: a list with nothing else gives no ini file.
    bool hasNfipForm() const { return proofOfLoss || advancePayment || preliminary || final; }
};

// "$1,234.50" becomes "1234.50". Signs and parentheses stay, for the checks that read the amount
// later.
std::string removeMoneyMarks(std::string_view answer)
{
    std::string text(answer);
    std::erase_if(text, [](char c) { return c == ',' || c == '$'; });
    return text;
}

// Tells the month from its first three letters in either case. For J the second letter singles out
// January and the third parts June (N) from July; for M the third parts March (R) from May.
// "Sept." gives "9", and the rest of the word is not checked. An answer such as "06" comes back as
// it was, and the length test keeps upper[2] within the string.
std::string monthNumber(std::string_view answer)
{
    const std::string upper = text::UpperCase(answer);
    if (upper.size() < 3)
        return std::string(answer);
    switch (upper[0]) {
    case 'A':
        return upper[1] == 'P' ? "4" : "8";
    case 'D':
        return "12";
    case 'F':
        return "2";
    case 'J':
        if (upper[1] == 'A')
            return "1";
        return upper[2] == 'N' ? "6" : "7";
    case 'M':
        return upper[2] == 'R' ? "3" : "5";
    case 'N':
        return "11";
    case 'O':
        return "10";
    case 'S':
        return "9";
    default:
        return std::string(answer);
    }
}

// An ini value is one line: a form answer typed over several lines keeps its words, each line
// break (CR LF, CR or LF) written as one blank.
std::string singleLine(std::string_view answer)
{
    std::string line;
    line.reserve(answer.size());
    for (std::size_t i = 0; i < answer.size(); ++i) {
        // Skipping the CR of a CR LF pair leaves its LF to be written as the one blank: "a\r\nb"
        // gives "a b".
        if (answer[i] == '\r' && i + 1 < answer.size() && answer[i + 1] == '\n')
            continue;
        line += answer[i] == '\r' || answer[i] == '\n' ? ' ' : answer[i];
    }
    return line;
}

void showFloodError(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

std::string twoFormsMessage(std::string_view formName, std::string_view targetWord)
{
    const std::string quoted = "\"" + std::string(formName) + "\"";
    return "You cannot have two " + quoted + " Forms\r\nbeing uploaded to " + std::string(targetWord)
        + " in one report.\r\n\r\nPlease select only one " + quoted + " Form.";
}

// Marks the form of a kind; a second one of the kind is the error the caller reports.
bool takeForm(std::optional<std::int32_t> &slot, std::int32_t sourceId)
{
    if (slot)
        return false;
    slot = sourceId;
    return true;
}

// Sends the first list entry that is a second form of a kind to the error box; nullopt then.
std::optional<Classified> classify(const std::vector<FloodPrintItem> &printList, std::string_view targetWord)
{
    // For an ICC policy the proof of loss, the preliminary report and the photo sheets are passed
    // over, so two proofs of loss raise no error there.
    const bool icc = IsIccPolicy();
    Classified found;
    for (const FloodPrintItem &item : printList) {
        const std::string caption = text::UpperCase(item.caption);
        const char *duplicate = nullptr;
        // The four captions are variants of one kind and share a slot, so two different variants
        // in the list are a duplicate too.
        if (!icc
            && (caption == "NFIP PROOF OF LOSS" || caption == "NFIP RCBAP PROOF OF LOSS"
                || caption == "NFIP RCBAP POL W/O NOTARY" || caption == "NFIP POL W/O NOTARY")) {
            if (!takeForm(found.proofOfLoss, item.SourceID))
                duplicate = "NFIP Proof of Loss";
        } else if (!icc && (caption == "NFIP PRELIMINARY REPORT" || caption == "NFIP PRELIMINARY REPORT MENTOR")) {
            if (!takeForm(found.preliminary, item.SourceID))
                duplicate = "NFIP Preliminary Report";
        } else if (!icc && caption == "PHOTO SHEETS") {
            found.photoSheets = true;
        } else if (caption == "NFIP ADVANCE PAYMENT REQUEST" || caption == "NFIP ADVANCE PAYMENT REQ MENTOR") {
            if (!takeForm(found.advancePayment, item.SourceID))
                duplicate = "NFIP Advance Payment Request";
        } else if (caption == "NFIP FINAL REPORT" || caption == "NFIP RCBAP FINAL REPORT"
            || caption == "NFIP FINAL REPORT TENANT") {
            if (!takeForm(found.final, item.SourceID))
                duplicate = "NFIP Final Report";
            else
                found.tenant = caption == "NFIP FINAL REPORT TENANT";
        }
        if (duplicate != nullptr) {
            showFloodError(twoFormsMessage(duplicate, targetWord));
            return std::nullopt;
        }
    }
    return found;
}

// from_chars takes no leading blank or plus sign, and the end test rejects leftovers: "19" passes;
// "19th", " 19" and "" do not. A number too large for int fails as well.
bool isInteger(const std::string &value)
{
    int parsed = 0;
    const char *end = value.data() + value.size();
    const auto result = std::from_chars(value.data(), end, parsed);
    return !value.empty() && result.ec == std::errc() && result.ptr == end;
}

void requireGuardedStep(bool failed)
{
    // The guarded step has told the user what failed; the run only has to stop.
    if (failed)
        core::RaiseGuardedFailure();
}

// Restores the screen cursor on every way out.
class OverrideWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each one set needs one restore. Without an
    // application object there is no cursor to set; m_shown remembers that for the destructor.
    OverrideWaitCursor()
        : m_shown(QGuiApplication::instance() != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~OverrideWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    OverrideWaitCursor(const OverrideWaitCursor &) = delete;
    OverrideWaitCursor &operator=(const OverrideWaitCursor &) = delete;

private:
    const bool m_shown;
};

// The writing of the sections from the claim's form tables, with the interpreter held.
class AnswerWriter
{
public:
    // The callback is set last: it captures this, and a table that fails to open throws from the
    // constructor, after which the destructor does not run to clear it.
    explicit AnswerWriter(files::IniText &ini)
        : m_ini(ini)
    {
        const fs::path claimFolder = files::toPath(core::GetClaimFolder());
        openTable(m_forms, claimFolder, "Form.DB");
        openTable(m_items, claimFolder, "FormItem.db");
        m_interpreter.interpreter().SetFieldValueCallback(
            {[this](const std::string &name) { return GetExportFieldValue(name); }, language::FieldNameMatch::AnyCase});
    }

    ~AnswerWriter()
    {
        // Cleared before the tables close, because the callback reads m_items and holds this
        // object's address.
        m_interpreter.interpreter().SetFieldValueCallback({});
        if (m_items.isActive())
            core::CloseTableGuarded(&m_items, FloodTableContext);
        if (m_forms.isActive())
            core::CloseTableGuarded(&m_forms, FloodTableContext);
    }

    AnswerWriter(const AnswerWriter &) = delete;
    AnswerWriter &operator=(const AnswerWriter &) = delete;

    // Visits the form's items with each; false when Form.DB has no such form.
    template <typename ItemVisitor> bool forEachItem(std::int32_t sourceId, ItemVisitor visit)
    {
        // The source id finds the form's row, and its UniqueTransaction selects the items through
        // their Index. A form without items still gives true. The visitor gets no argument: it
        // works on the row m_items stands on, and has to leave the table there.
        if (!m_forms.findKey({sourceId}))
            return false;
        m_items.setFilter("Index = " + std::to_string(m_forms.fieldByName("UniqueTransaction").asInteger()));
        m_items.setFiltered(true);
        for (m_items.first(); !m_items.eof(); m_items.next())
            visit();
        return true;
    }

    // Called once per item, it tries the section's rows in table order; a row whose prompt the
    // item does not have writes nothing. afterRow runs for each row of the section, whether or not
    // something was written.
    void writeSectionKeys(std::string_view section, const std::function<void(const KeyRow &)> &afterRow = {})
    {
        for (const KeyRow &row : flood::keyRows()) {
            if (row.section != section)
                continue;
            WriteFormAnswer(row.prompt, row.section, row.key, row.conversion);
            if (afterRow)
                afterRow(row);
        }
    }

    // Writes the current item's answer to one key if the item contains the prompt. The search in
    // the raw text is a quick filter; the collected prompts are then compared whole, and when
    // several match, the last one's answer remains. With LastAnswer they are not compared, so the
    // item's last answer remains whatever its prompt.
    void WriteFormAnswer(
        std::string_view Prompt, std::string_view Section, std::string_view Key, AnswerConversion Conversion)
    {
        const std::string itemPrompt = m_items.fieldByName("Prompt").asBytes();
        std::string wanted = text::UpperCase(Prompt);
        if (text::UpperCase(itemPrompt).find(wanted) == std::string::npos)
            return;
        const std::string answers = m_items.fieldByName("Text").asBytes();
        const language::PromptsAndAnswers collected =
            m_interpreter.interpreter().CollectPromptsAndAnswers(itemPrompt, answers);
        // The raw prompt is searched with doubled quotes, the collected prompts are compared with
        // single ones. Going on at at + 1 steps over the quote that was kept: OWNER''S becomes
        // OWNER'S, and four quotes become two.
        for (std::size_t at = wanted.find("''"); at != std::string::npos; at = wanted.find("''", at + 1))
            wanted.erase(at, 1);
        for (std::size_t i = 0; i < collected.Prompts.size(); ++i) {
            if (Conversion == AnswerConversion::LastAnswer)
                m_ini.writeString(Section, Key, singleLine(collected.Answers[i]));
            else if (text::UpperCase(collected.Prompts[i]) == wanted)
                m_ini.writeString(Section, Key, singleLine(ConvertAnswer(collected.Answers[i], Conversion)));
        }
        // With no prompts collected the loop above has written nothing, so an item of this type
        // gets its evaluated text instead, without money marks whatever the conversion.
        if (m_items.fieldByName("ItemType").asInteger() == ComputedItemType && collected.Prompts.empty())
            m_ini.writeString(Section, Key,
                singleLine(removeMoneyMarks(m_interpreter.interpreter().EvaluateTemplate(itemPrompt, answers))));
    }

    // Answers the interpreter's request for a field by name. The search runs over the filtered
    // items, hence within the form being written, and takes the first item of that name; nullopt
    // means there is none. Evaluating that item can ask for further fields, which nests this call.
    std::optional<std::string> GetExportFieldValue(const std::string &FieldName)
    {
        // The caller is in the middle of forEachItem's loop. Without the return to this row,
        // next() would go on from wherever the search stopped, and items would be skipped or
        // repeated.
        const db::Bookmark current = m_items.bookmark();
        std::optional<std::string> value;
        for (m_items.first(); !m_items.eof(); m_items.next()) {
            if (text::SameText(m_items.fieldByName("ItemName").asString(), FieldName)) {
                const std::string prompt = m_items.fieldByName("Prompt").asBytes();
                const std::string answers = m_items.fieldByName("Text").asBytes();
                value = m_interpreter.interpreter().EvaluateTemplate(prompt, answers);
                break;
            }
        }
        m_items.gotoBookmark(current);
        return value;
    }

private:
    static void openTable(db::Dataset &table, const fs::path &folder, std::string_view name)
    {
        table.setDatabaseName(folder);
        table.setTableName(name);
        requireGuardedStep(core::OpenTableGuarded(&table, FloodTableContext));
    }

    files::IniText &m_ini;
    language::Interpreter2Owner m_interpreter;
    db::Dataset m_forms;
    db::Dataset m_items;
};

bool hasKey(const files::IniText &ini, std::string_view section, const std::string &key)
{
    const std::vector<std::string> keys = ini.readSection(section);
    return std::ranges::any_of(keys, [&key](const std::string &name) { return text::SameText(name, key); });
}

// Without a tenant each column takes the answer to its own prompt. For a tenant, column 0 holds 0
// except where the REM row has an answer, and the answer to the first prompt goes to column 3,
// whose own prompt is not asked.
void writeSummaryGrid(AnswerWriter &writer, files::IniText &ini, bool tenant)
{
    constexpr std::string_view Section = "NFIPFINAL";
    for (const flood::GridRow &row : flood::summaryGridRows()) {
        const auto key = [&row](std::size_t column) {
            return "CS_" + std::string(row.name) + "_" + std::string(flood::GridColumnNames[column]);
        };
        if (!tenant) {
            for (std::size_t column = 0; column < flood::GridColumns; ++column)
                writer.WriteFormAnswer(row.prompts[column], Section, key(column), AnswerConversion::Money);
            continue;
        }
        // The grid is written for every item of the form: the zero goes in once, so that a later
        // item cannot wipe the removal answer an earlier one gave.
        if (!hasKey(ini, Section, key(0)))
            ini.writeString(Section, key(0), "0");
        if (row.name == "REM")
            writer.WriteFormAnswer(row.prompts[0], Section, key(0), AnswerConversion::Money);
        writer.WriteFormAnswer(row.prompts[1], Section, key(1), AnswerConversion::Money);
        writer.WriteFormAnswer(row.prompts[2], Section, key(2), AnswerConversion::Money);
        writer.WriteFormAnswer(row.prompts[0], Section, key(3), AnswerConversion::Money);
        writer.WriteFormAnswer(row.prompts[4], Section, key(4), AnswerConversion::Money);
    }
}

std::string firstLine(const std::string &text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

std::string claimColumnText(std::string_view column)
{
    return core::ClaimTable->fieldByName(column).asString();
}

// Runs after the section's keys for each item, so the claim's own values replace form answers
// written under the same names.
void writePreliminaryClaimKeys(files::IniText &ini)
{
    constexpr std::string_view Section = "NFIPPRELIM";
    ini.writeString(Section, "PrimaryInsured", GetInsuredName(1, NameOrder::FirstLast));
    ini.writeString(Section, "PropertyAddress", firstLine(claimColumnText("Lstreet")));
    ini.writeString(Section, "PropertyCity", claimColumnText("lCity"));
    ini.writeString(Section, "PropertyState", claimColumnText("lstate"));
    ini.writeString(Section, "PropertyZip", claimColumnText("lzip"));
    ini.writeString(Section, "LossDate", claimColumnText("DateofLoss"));
}

void writeFinalClaimKeys(files::IniText &ini)
{
    constexpr std::string_view Section = "NFIPFINAL";
    ini.writeString(Section, "PrimaryInsured", GetInsuredName(1, NameOrder::FirstLast));
    ini.writeString(Section, "SecondaryInsured", GetInsuredName(2, NameOrder::FirstLast));
    ini.writeString(Section, "LossDate", claimColumnText("DateofLoss"));
    ini.writeString(Section, "MortgageeName1", claimColumnText("Mortgagee1"));
    ini.writeString(Section, "MortgageeName2", claimColumnText("Mortgagee2"));
}

const char *const MissingLossTypeMessage =
    "You are missing the \"Type of Loss\" value in the \r\n\"NFIP Proof Of Loss\" Form.\r\nPlease update the "
    "\"Loss Type\" on the\r\nloss information screen and verify the form.";

// Steps 4 to 6: false when the proof of loss lacks its type of loss (the box has been shown).
bool writeForms(const Classified &forms, files::IniText &ini)
{
    OverrideWaitCursor hourglass;
    AnswerWriter writer(ini);
    if (forms.proofOfLoss) {
        const bool found = writer.forEachItem(*forms.proofOfLoss, [&] { writer.writeSectionKeys("NFIPPOL"); });
        // A form that Form.DB lacks is not reported here; failedCheck stops it later, because its
        // loss date keys are empty. A value of blanks counts as missing.
        if (found
            && (text::Trim(ini.readString("NFIPPOL", "TypeofLoss", "")).empty()
                || text::Trim(ini.readString("NFIPPOL", "TypeofLossA", "")).empty())) {
            showFloodError(MissingLossTypeMessage);
            return false;
        }
    }
    if (forms.advancePayment)
        writer.forEachItem(*forms.advancePayment, [&] { writer.writeSectionKeys("NFIPADVPAY"); });
    if (forms.photoSheets)
        ini.writeString("PHOTOSHEET", "AVAILABLE", "1");
    if (forms.preliminary)
        writer.forEachItem(*forms.preliminary, [&] {
            writer.writeSectionKeys("NFIPPRELIM");
            writePreliminaryClaimKeys(ini);
        });
    if (forms.final)
        writer.forEachItem(*forms.final, [&] {
            // The row with the key SummaryGridFollows marks when the grid is written, so its place
            // in the key table matters.
            writer.writeSectionKeys("NFIPFINAL", [&](const KeyRow &row) {
                if (row.key == flood::SummaryGridFollows)
                    writeSummaryGrid(writer, ini, forms.tenant);
            });
            writeFinalClaimKeys(ini);
        });
    return true;
}

// One pair of NFIPFINAL keys: the amount under compared must not exceed the one under against. The
// other two members are words for the message.
struct Comparison
{
    const char *compared;
    const char *against;
    const char *estimate; // "Building", "APS", "Contents"
    const char *valued; // "building", "APS", "Contents"
};

const Comparison FinalComparisons[] = {
    {"CS_GL_RCV_Bldg_Main", "CS_PV_RCV_Bldg_Main", "Building", "building"},
    {"CS_GL_ACV_Bldg_Main", "CS_PV_ACV_Bldg_Main", "Building", "building"},
    {"CS_GL_RCV_Bldg_APP", "CS_PV_RCV_Bldg_APP", "APS", "APS"},
    {"CS_GL_ACV_Bldg_APP", "CS_PV_ACV_Bldg_APP", "APS", "APS"},
    {"CS_GL_RCV_Cont_Main", "CS_PV_RCV_Cont_Main", "Contents", "Contents"},
    {"CS_GL_ACV_Cont_Main", "CS_PV_ACV_Cont_Main", "Contents", "Contents"},
};

std::string exceedsValuationMessage(const Comparison &comparison)
{
    // The ACV twins read the RCV texts with the measure named ACV.
    const std::string measure =
        std::string_view(comparison.compared).find("_ACV_") != std::string_view::npos ? "ACV" : "RCV";
    const std::string estimate = comparison.estimate;
    return "On the \"NFIP Final Report\" Form, the " + estimate + " Estimate " + measure + "\r\nis greater than the "
        + estimate + " Estimate " + measure + " Valuation.\r\n\r\nThe National Flood Insurance Program does not pay "
        + measure + " claims greater than \r\nthe " + measure + " value of the " + estimate
        + " Estimate.\r\n\r\nPlease re-check the valuation of the " + comparison.valued + " or adjust the " + measure
        + " \r\nestimate amount accordingly.";
}

const char *const LossDateDigitsMessage =
    "On the \"NFIP Proof of Loss\" Form, The Date of Loss in the\r\n \"Time and Origin\" Section is in an incorrect "
    "format, it must be number values.\r\nLike \"19 day of 6, 2006\".";
const char *const AdvanceDateMessage = "On the \"NFIP Advance Payment Request\" Form, The Date of Loss "
                                       "is\r\nincorrect. The format should be \"MM/DD/YYYY\".\r\n";

// Step 7: the first failing check's message, or nothing.
std::optional<std::string> failedCheck(const Classified &forms, const files::IniText &ini)
{
    if (forms.proofOfLoss) {
        // A missing key reads as "", which isInteger rejects, so all three have to be there.
        for (const char *key : {"LossDay", "LossMonth", "LossYear"})
            if (!isInteger(ini.readString("NFIPPOL", key, "")))
                return LossDateDigitsMessage;
    }
    if (forms.advancePayment) {
        const std::string date = ini.readString("NFIPADVPAY", "AdvPayDate", "");
        if (date.empty())
            return std::string(AdvanceDateMessage) + "Like \"01/01/2006\".";
        // Parsed just to see whether it throws; the date itself is dropped.
        try {
            (void)text::StrToDate(date);
        } catch (const platform::ConvertError &) {
            return std::string(AdvanceDateMessage) + "Like \"01/01/2008\".";
        }
    }
    if (forms.final) {
        for (const Comparison &comparison : FinalComparisons) {
            // A value that is no number stops the run with the conversion's own message; a negative
            // answer, kept in parentheses, is compared as the negative number it is.
            try {
                // A missing key counts as 0.0, so an amount without a valuation fails when it is
                // above 0. Equal amounts pass: 50000 against 50000 is no error, 50000.01 is.
                const double compared = core::IniAmount(ini.readString("NFIPFINAL", comparison.compared, "0.0"));
                const double against = core::IniAmount(ini.readString("NFIPFINAL", comparison.against, "0.0"));
                if (compared > against)
                    return exceedsValuationMessage(comparison);
            } catch (const platform::ConvertError &error) {
                return std::string(error.what());
            }
        }
    }
    return std::nullopt;
}

// The claim and export folders are shared: the file is made anew (the caller removed the old one)
// and written through one descriptor, never through a link another user put at its name.
void saveIni(const files::IniText &ini, const fs::path &file)
{
    files::SharedFile::open(file, files::SharedAccess::Create)->replaceAll(ini.bytes());
}

} // namespace

// Check gives "1" for X or XX in either case and "0" for anything else, the empty answer included.
// LastAnswer converts nothing; its difference from AsAnswered lies in WriteFormAnswer.
std::string ConvertAnswer(std::string_view answer, AnswerConversion conversion)
{
    switch (conversion) {
    case AnswerConversion::AsAnswered:
    case AnswerConversion::LastAnswer:
        return std::string(answer);
    case AnswerConversion::Money:
        return removeMoneyMarks(answer);
    case AnswerConversion::Check: {
        const std::string upper = text::UpperCase(answer);
        return upper == "X" || upper == "XX" ? "1" : "0";
    }
    case AnswerConversion::Month:
        return monthNumber(answer);
    }
    return std::string(answer);
}

fs::path UploadIniPath(IniTarget target)
{
    if (target == IniTarget::Upload)
        return files::toPath(core::GetClaimFolder()) / UploadIniName;
    return files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)) / ExportFolderName / ExportIniName;
}

// Returns 0 when the file passed its checks or no NFIP form was selected, and 1 after an error
// box. Exceptions, such as those from create_directories, pass to the caller.
int BuildUploadIni(const std::vector<FloodPrintItem> &printList, IniTarget target)
{
    // The upload file goes first, for an export too, so that a run that ends at classify does not
    // leave an older one in the claim folder. A failed removal is ignored.
    const fs::path uploadIni = UploadIniPath(IniTarget::Upload);
    std::error_code ignored;
    fs::remove(uploadIni, ignored);
    const std::string_view targetWord = target == IniTarget::Export ? "NXE" : "varentis";

    const std::optional<Classified> forms = classify(printList, targetWord);
    if (!forms)
        return 1;

    const fs::path iniFile = UploadIniPath(target);
    fs::create_directories(iniFile.parent_path());
    // A file left by an earlier run would lend its sections to this one.
    fs::remove(iniFile, ignored);
    if (!forms->hasNfipForm())
        return 0;

    files::IniText ini;
    const bool written = writeForms(*forms, ini);
    // Saved before the results are looked at: after a missing type of loss or a failed check the
    // file is there too, partly filled in the first case, so the caller has to go by the return
    // value.
    saveIni(ini, iniFile);
    if (!written)
        return 1;
    if (const std::optional<std::string> message = failedCheck(*forms, ini)) {
        showFloodError(*message);
        return 1;
    }
    return 0;
}

} // namespace printing
