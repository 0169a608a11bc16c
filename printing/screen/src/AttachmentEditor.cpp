// The attachment editor of the claim-exchange upload. Each combo entry keeps its own code: taking the
// code by the entry's position would pick another type as soon as one code of the section has no
// description.
#include "printing/AttachmentEditor.h"

#include "printing/AuditMessageForm.h"
#include "printing/FloodIni.h"
#include "printing/ReportBlocks.h"

#include "Boxes.h"

#include <core/ClaimTables.h>
#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace printing {

namespace fs = std::filesystem;

namespace {

// The file holds one section per kind of policy, with lines of the form code=description, and is
// looked up in the same folder as the queue table.
constexpr std::string_view TypesFileName = "Varentis_Types.dat";
constexpr std::string_view QueueTableName = "VTPrintQueue.db";
// A true value under this key means the confirmation is skipped, so a missing preference, read as
// false, still asks.
constexpr std::string_view WarningOptionKey = "UseVTAttachmentWarning";

void showWarning(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Warning, "Warning", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

fs::path databaseFolder()
{
    return files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
}

std::string inQuotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// The code "PRE" gets its own opening because that upload is refused for a missing photo sheet as
// well as for a missing form. The item is named twice, once as what was missing and once as what
// to select.
std::string missingFormText(const std::string &code, const std::string &item)
{
    const std::string head = code == "PRE"
        ? "On an \"NFIP Preliminary Report Upload\" you must include a\r\n\"NFIP Preliminary Report Form\" and at "
          "least 2 photos.\r\n\r\nYou did not include the "
        : "You did not include a ";
    return head + inQuotes(item) + "\r\nin the Varentis Printout, you MUST include the \r\n" + inQuotes(item)
        + " in the Master Print Screen, \r\n\"Selected Print Items\" Section.\r\n\r\nThe data from this item is used "
          "within Varentis.";
}

std::string unprocessedFormText(const std::string &report)
{
    return "You did not Process the " + inQuotes(report) + " Form\r\n\r\nWizard, NFIP requires all " + inQuotes(report)
        + " Form\r\n\r\ndata to be properly completed. \r\nReturn to the Claim Enclosure Tree -> Forms Section\r\nand "
          "use the Form Wizard to properly fill out the NFIP data.\r\nThe data from this form is used within Varentis.";
}

// Any of the keys answered with something other than "0" (a missing key counts "0").
bool anyAnswered(const files::IniFile &ini, std::string_view section, const std::vector<std::string> &keys)
{
    for (const std::string &key : keys) {
        if (ini.ReadString(section, key, "0") != "0")
            return true;
    }
    return false;
}

// Only the blank is replaced, so "ICC Other" becomes "ICC_Other" and other characters pass through
// unchanged.
std::string blanksToUnderscores(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// An empty result means that the code needs no claim archive, and addClosingArchive relies on that
// to return early. The comparison is exact, including case.
std::string archiveType(const std::string &code)
{
    if (code == "FINAL")
        return "RQX";
    if (code == "ICCFINAL")
        return "ICCRQX";
    if (code == "PROPFINAL")
        return "PROPRQX";
    return {};
}

// "U+2032", with the character itself where a box can show it.
std::string characterName(char32_t character)
{
    // The padding only fills up to four digits and never cuts: 0xE9 gives "U+00E9", while 0x1F600
    // keeps its five digits as "U+1F600".
    const std::string name
        = "U+" + QString::number(static_cast<uint>(character), 16).toUpper().rightJustified(4, u'0').toStdString();
    // Converting the character can fail for the very reason it is being reported, so the message
    // then falls back to the number alone.
    try {
        return "\"" + text::fromQString(QString::fromUcs4(&character, 1)) + "\" (" + name + ")";
    } catch (const platform::EncodingError &) {
        return name;
    }
}

// A button that Enter presses while it has the focus, as Space does and as the print screen's
// buttons take it. None is the dialog's default: Enter in a box presses nothing.
class EnterPressedButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The number pad's Enter carries KeypadModifier, so that flag is masked out before testing
        // that no modifier is held. Enter with Ctrl, Shift or Alt goes on to QPushButton.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A held key sends repeated events. They are accepted but do not click, so one long
            // press acts once and the repeats do not travel on to the dialog.
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QLabel *fieldLabel(QWidget *owner, const char *name)
{
    auto *label = new QLabel(owner);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// The clock is passed in by the caller and is read only when a closing archive is queued, for that
// row's print date and file name. The constructor builds the controls empty; FormShow fills them.
TVT_AttachmentInfo::TVT_AttachmentInfo(std::function<text::TDateTime()> clock, QWidget *parent)
    : core::TPlovexTouchForm(parent)
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("VT_AttachmentInfo"));
    setWindowTitle(QStringLiteral("Varentis Attachment Information"));
    PrintDateText = fieldLabel(this, "PrintDate");
    ClaimNumberText = fieldLabel(this, "ClaimNumber");
    InsuredNameText = fieldLabel(this, "Insured_Name");
    PolicyNumberText = fieldLabel(this, "Policy_Number");
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    const auto button = [this](const char *name, const char *caption, int tag) {
        auto *control = new EnterPressedButton(QString::fromLatin1(caption), this);
        control->setObjectName(QLatin1String(name));
        // Push buttons inside a dialog are auto-default unless told otherwise, and Enter in the
        // description box would then press one of them.
        control->setAutoDefault(false);
        control->setProperty("tag", tag);
        return control;
    };
    BitBtn1 = button("BitBtn1", "Add to Varentis Queue", 0);
    BitBtn2 = button("BitBtn2", "Varentis", 1);
    BitBtn3 = button("BitBtn3", "Cancel", 0);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Date:"), PrintDateText);
    fields->addRow(QStringLiteral("Claim Number:"), ClaimNumberText);
    fields->addRow(QStringLiteral("Insured Name:"), InsuredNameText);
    fields->addRow(QStringLiteral("Policy Number:"), PolicyNumberText);
    fields->addRow(QStringLiteral("Attachment Type:"), ComboBox1);
    fields->addRow(QStringLiteral("Description:"), DBEdit1);
    fields->addRow(QStringLiteral("Comment:"), DBMemo1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Tab goes down the boxes as they stand, the comment passing it on as the other boxes do.
    DBMemo1->setTabChangesFocus(true);
    setTabOrder(ComboBox1, DBEdit1);
    setTabOrder(DBEdit1, DBMemo1);
    setTabOrder(DBMemo1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    // Both queueing buttons share one handler, and the pointer passed on is what lets it close the
    // dialog with a different result for each.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn2); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

// The cleanup runs in the destructor body, while the table and the other members still exist.
TVT_AttachmentInfo::~TVT_AttachmentInfo()
{
    FormDestroy();
}

// An unfinished edit is cancelled rather than posted, so closing the editor never writes a
// half-described row. The isActive test makes the call harmless when the table was never opened or
// is already closed.
void TVT_AttachmentInfo::FormDestroy()
{
    m_types.clear();
    if (Tbl_VT.isActive()) {
        if (Tbl_VT.isEditing())
            Tbl_VT.cancel();
        Tbl_VT.close();
    }
}

// Fills the combo first and then the boxes from the queue row that core::LastAttachmentID names.
// The order matters, because the row's stored type can only be selected once the combo has its
// entries. It returns false, after a message, when the row is not there.
bool TVT_AttachmentInfo::FormShow()
{
    // ICC is tested before flood, so a policy that answers to both takes its types from the ICC
    // section. The flag is kept because isOtherType needs it later.
    m_icc = IsIccPolicy();
    const std::string section = m_icc ? "ICC" : IsFloodPolicy() ? "Flood" : "Property";
    const files::IniFile types(files::resolvePath(databaseFolder(), TypesFileName));
    m_types.clear();
    ComboBox1->clear();
    for (const std::string &line : types.ReadSectionValues(section)) {
        // Only the first equals sign splits the line: "A=B=C" gives the code "A" and the
        // description "B=C". Without one, substr takes the whole line as the code and the
        // description stays empty.
        const std::size_t equals = line.find('=');
        AttachmentTypeEntry entry{line.substr(0, equals), equals == std::string::npos ? "" : line.substr(equals + 1)};
        // A code without a description stays out of the combo but still enters m_types, so
        // positions in the two can differ. The code therefore travels as the entry's item data,
        // which BitBtn1Click reads back.
        if (!entry.description.empty())
            ComboBox1->addItem(text::toQString(entry.description), text::toQString(entry.code));
        m_types.push_back(std::move(entry));
    }
    const std::string preselected = m_icc ? "ICC Other" : "Other";
    // MatchFixedString ignores case. If the section has no such entry, findText returns -1 and the
    // combo is left without a selection, which BitBtn1Click refuses.
    ComboBox1->setCurrentIndex(ComboBox1->findText(text::toQString(preselected), Qt::MatchFixedString));

    Tbl_VT.setDatabaseName(databaseFolder());
    Tbl_VT.setTableName(QueueTableName);
    Tbl_VT.open();
    // The table is narrowed to the current user's rows, and the filter stays on for the later work
    // of this editor.
    Tbl_VT.setFilter("UserID = " + std::to_string(core::CurrentUserID));
    Tbl_VT.setFiltered(true);
    // Falling back to another row would have the user retype a row queued earlier.
    if (!Tbl_VT.locate("AttachmentID", {core::LastAttachmentID})) {
        showError("The print queue row " + std::to_string(core::LastAttachmentID) + " was not found.");
        return false;
    }
    PrintDateText->setText(
        text::toQString(text::FormatDateTime("mm/dd/yyyy hh:nn:ss", Tbl_VT.fieldByName("PrintDate").asDateTime())));
    ClaimNumberText->setText(text::toQString(Tbl_VT.fieldByName("ClaimNumber").asString()));
    InsuredNameText->setText(text::toQString(Tbl_VT.fieldByName("Insured_Name").asString()));
    PolicyNumberText->setText(text::toQString(Tbl_VT.fieldByName("Policy_Number").asString()));
    DBEdit1->setText(text::toQString(Tbl_VT.fieldByName("ShortDescription").asText()));
    DBMemo1->setPlainText(text::toQString(Tbl_VT.fieldByName("LongDescription").asText()));
    // As the controls hold them: a memo's line breaks come back from the control as it keeps them.
    m_shownDescription = DBEdit1->text();
    m_shownComment = DBMemo1->toPlainText();
    // A type already stored in the row wins over the preselected one. When the combo has no entry
    // with that code, findData returns -1 and the preselection stands.
    const int stored = ComboBox1->findData(text::toQString(Tbl_VT.fieldByName("AttachmentType").asString()));
    if (stored >= 0)
        ComboBox1->setCurrentIndex(stored);
    return true;
}

// The comparison ignores case and depends on the kind of policy: with m_icc set only "ICC Other"
// counts, otherwise only "Other". It decides both whether a description is compulsory and whether
// the confirmation can be skipped.
bool TVT_AttachmentInfo::isOtherType(const std::string &description) const
{
    return text::UpperCase(description) == (m_icc ? "ICC OTHER" : "OTHER");
}

// Nothing is written to the queue until the selection, the texts and the confirmation have passed,
// and each refusal up to there leaves the dialog open. describeRow then posts the row, after which
// the upload data is checked and a closing archive added. A failure in these last two steps
// removes the row and closes the dialog.
void TVT_AttachmentInfo::BitBtn1Click(const QPushButton *sender)
{
    if (ComboBox1->currentIndex() < 0) {
        showError("You must select an Attachment type.");
        return;
    }
    const std::string description = text::fromQString(ComboBox1->currentText());
    const std::string code = text::fromQString(ComboBox1->currentData().toString());
    if (isOtherType(description) && DBEdit1->text().isEmpty()) {
        showError("You must enter a textual comment for the attachment.");
        return;
    }
    // Both texts are tested before the row goes into edit mode, so an unstorable character leaves
    // the row untouched and the focus returns to the box to correct.
    const std::optional<std::string> shortDescription = typedText(DBEdit1->text(), "ShortDescription", "Description");
    if (!shortDescription) {
        DBEdit1->setFocus();
        return;
    }
    const std::optional<std::string> longDescription = typedText(DBMemo1->toPlainText(), "LongDescription", "Comment");
    if (!longDescription) {
        DBMemo1->setFocus();
        return;
    }
    if (!ConfirmAttachmentType(description))
        return;

    // The previous cursor shape is kept and has to be put back on every way out below, the error
    // paths included.
    const Qt::CursorShape cursor = core::ShowHourglass();
    // The row holds the document just printed: a row that could not be described stays queued as it
    // was, and the dialog with what was typed, for another try or the user's Cancel.
    try {
        describeRow(code, description, *shortDescription, *longDescription);
    } catch (const std::exception &error) {
        if (Tbl_VT.isEditing())
            Tbl_VT.cancel();
        core::SetScreenCursor(cursor);
        // An error the user has already seen is not shown a second time.
        if (!core::ShownAlready(error))
            showError(error.what());
        return;
    }
    try {
        // The archive is built only after the upload data has passed. When either call returns
        // false it has already called dropRow, so the dialog is closed and only the cursor is left
        // to restore.
        if (!uploadIniComplete(code) || !addClosingArchive(code)) {
            core::SetScreenCursor(cursor);
            return;
        }
    } catch (const std::exception &error) {
        core::SetScreenCursor(cursor);
        if (!core::ShownAlready(error))
            showError(error.what());
        // describeRow has posted the row by now, so cancelling an edit would not undo it; the row
        // itself must be deleted.
        dropRow();
        return;
    }
    core::SetScreenCursor(cursor);
    // The button pressed makes no difference before this point; it only chooses the result the
    // caller receives.
    done(sender == BitBtn2 ? AttachmentResultYes : QDialog::Accepted);
}

// Returns the text converted for the database, or nothing after telling the user which character
// is at fault. The whole text is tried first, and the search through single characters runs only
// when that fails.
std::optional<std::string> TVT_AttachmentInfo::typedText(
    const QString &typed, std::string_view field, std::string_view caption)
{
    const db::Field stored = Tbl_VT.fieldByName(field);
    // Two kinds of failure count as unstorable: the conversion from Qt's text may fail, or the
    // field may refuse the converted text. Other exceptions pass through to the caller.
    const auto isStorable = [&stored](const QString &text) {
        try {
            stored.requireStorable(text::fromQString(text));
            return true;
        } catch (const platform::EncodingError &) {
            return false;
        } catch (const platform::DatabaseError &) {
            return false;
        }
    };
    if (isStorable(typed))
        return text::fromQString(typed);
    // The text is walked by whole code points, because a character outside the basic plane takes
    // two QChar units and neither half could be tested or named alone. The search stops at the
    // first one refused.
    for (const char32_t character : typed.toUcs4()) {
        if (!isStorable(QString::fromUcs4(&character, 1))) {
            showError("The " + std::string(caption) + " holds the character " + characterName(character)
                + ", which the print queue cannot store.");
            return std::nullopt;
        }
    }
    // Each character alone fits: the whole cannot fail otherwise.
    return text::fromQString(typed);
}

// The attachment name joins the description and the row's print time, so "ICC Other" gives
// "ICC_Other_yyyymmdd_hhnnss.pdf" with the time filled in. An exception leaves the row in edit
// mode, and BitBtn1Click cancels it.
void TVT_AttachmentInfo::describeRow(const std::string &code, const std::string &description,
    const std::string &shortDescription, const std::string &longDescription)
{
    Tbl_VT.edit();
    Tbl_VT.fieldByName("AttachmentType").setAsString(code);
    Tbl_VT.fieldByName("AttachmentName")
        .setAsString(blanksToUnderscores(description) + "_"
            + text::FormatDateTime("yyyymmdd_hhnnss", Tbl_VT.fieldByName("PrintDate").asDateTime()) + ".pdf");
    storeEditedTexts(shortDescription, longDescription);
    Tbl_VT.post();
}

// Each box is compared with what it held right after FormShow filled it, and an untouched text is
// not written. The stored value then stays exactly as it was, rather than being replaced by its
// round trip through the control.
void TVT_AttachmentInfo::storeEditedTexts(const std::string &shortDescription, const std::string &longDescription)
{
    if (DBEdit1->text() != m_shownDescription)
        Tbl_VT.fieldByName("ShortDescription").setAsString(shortDescription);
    if (DBMemo1->toPlainText() != m_shownComment) {
        db::Field comment = Tbl_VT.fieldByName("LongDescription");
        // QPlainTextEdit hands back bare line feeds, so the text already stored is passed along as
        // the model for the line ends.
        comment.setAsString(text::WithLineEndsOf(longDescription, comment.asText()));
    }
}

// Checks the upload file for the data that the chosen report type depends on. A code outside the
// table needs none and passes. Each refusal shows a warning, drops the queue row and returns
// false, so the caller must not drop it again.
bool TVT_AttachmentInfo::uploadIniComplete(const std::string &code)
{
    // One row ties a type code to the section that must exist in the upload file and to the form
    // name shown when it does not.
    struct Need
    {
        const char *code;
        const char *section;
        const char *item;
    };
    static constexpr std::array needs{
        Need{"PRE", "NFIPPRELIM", "NFIP Preliminary Report Form"},
        Need{"ADVPAY", "NFIPADVPAY", "NFIP Advance Payment Request Form"},
        Need{"POL", "NFIPPOL", "NFIP Proof Of Loss Form"},
        Need{"FINAL", "NFIPFINAL", "NFIP Final Report Form"},
    };
    const auto need = std::find_if(needs.begin(), needs.end(), [&](const Need &row) { return code == row.code; });
    if (need == needs.end())
        return true;
    const files::IniFile ini(UploadIniPath(IniTarget::Upload));
    const bool sectionThere = ini.SectionExists(need->section);
    // Photos are checked only when the form's section is there. If both are missing, the test
    // below names the form instead, so the user gets one warning at a time.
    if (code == "PRE" && sectionThere && !ini.SectionExists("PHOTOSHEET")) {
        showWarning(missingFormText(code, "Photo Sheets"));
        dropRow();
        return false;
    }
    if (!sectionThere) {
        showWarning(missingFormText(code, need->item));
        dropRow();
        return false;
    }
    // "ADVPAY" and "POL" pass as soon as their section exists. "PRE" and "FINAL" also need at
    // least one of six keys with a value other than "0": with Risk_EW_Wood at "1" and the other
    // five at "0", a "PRE" upload passes.
    bool processed = true;
    if (code == "PRE") {
        processed = anyAnswered(ini, "NFIPPRELIM",
            {"Risk_EW_Reinf_Conc", "Risk_EW_Conc_Block", "Risk_EW_Wood", "Risk_EW_Steel_Glass", "Risk_EW_Brick",
                "Risk_EW_Other"});
    } else if (code == "FINAL") {
        processed = anyAnswered(ini, "NFIPFINAL",
            {"Exc_Dam_Bldg_Val_1", "Exc_Dam_Bldg_Val_2", "Exc_Dam_Bldg_Val_3", "Exc_Dam_Bldg_Val_4",
                "Exc_Dam_Bldg_Val_5", "Exc_Dam_Bldg_Val_6"});
    }
    if (!processed) {
        // Only "PRE" and "FINAL" can clear the flag, so a choice between two names is enough.
        showWarning(unprocessedFormText(code == "PRE" ? "NFIP Preliminary Report" : "NFIP Final Report"));
        dropRow();
        return false;
    }
    return true;
}

// BuildClaimArchive is given no claim id, so the shared claim table is first moved to the claim of
// the queue row. A claim that cannot be found throws, and BitBtn1Click then shows the message and
// drops the row.
std::optional<ClaimArchiveFile> TVT_AttachmentInfo::BuildClosingArchive()
{
    const std::int32_t claimId = Tbl_VT.fieldByName("ClaimID").asInteger();
    if (!core::ClaimTable->locate("ClaimId", {claimId}))
        throw platform::Error("The claim " + std::to_string(claimId) + " of the print queue row was not found.");
    return BuildClaimArchive();
}

// Queues a second row with the claim archive beside a closing report, and returns true at once for
// other types. False means that no archive was built and the described row has been dropped.
bool TVT_AttachmentInfo::addClosingArchive(const std::string &code)
{
    const std::string type = archiveType(code);
    if (type.empty())
        return true;
    const std::optional<ClaimArchiveFile> archive = BuildClosingArchive();
    // A closing report queued without its archive would be half an upload.
    if (!archive) {
        dropRow();
        return false;
    }
    // Deletes the archive file on every way out, exceptions included, once its content has been
    // loaded into the row or the attempt has failed. The error_code form of remove is used so that
    // a failed deletion does not throw from the destructor.
    struct Removal
    {
        fs::path file;
        ~Removal()
        {
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    } removal{archive->file};

    // Appended through the editor's own table, which still holds the described row to copy from.
    const std::int32_t userId = Tbl_VT.fieldByName("UserID").asInteger();
    // These values must be read before the append, which moves the table off the described row and
    // onto a new one.
    const std::int32_t claimId = Tbl_VT.fieldByName("ClaimID").asInteger();
    const std::int32_t companyId = Tbl_VT.fieldByName("CompanyID").asInteger();
    // As stored: read in Windows-1252 they would bring "?" for what it lacks into the new row.
    std::vector<std::pair<const char *, db::CodePageText>> texts;
    for (const char *copied : {"ClaimNumber", "Policy_Number", "Insured_Name", "TaskID"})
        texts.emplace_back(copied, Tbl_VT.fieldByName(copied).storedText());
    // The clock is read once, so the print date and the time in the file name agree.
    const text::TDateTime now = m_clock();
    check(core::AppendTableGuarded(&Tbl_VT, core::GeneralDatabaseException));
    try {
        Tbl_VT.fieldByName("PrintDate").setAsDateTime(now);
        Tbl_VT.fieldByName("UserID").setAsInteger(userId);
        Tbl_VT.fieldByName("ClaimID").setAsInteger(claimId);
        Tbl_VT.fieldByName("CompanyID").setAsInteger(companyId);
        for (const auto &[field, value] : texts)
            Tbl_VT.fieldByName(field).setStoredText(value);
        Tbl_VT.fieldByName("Uploaded").setAsBoolean(false);
        Tbl_VT.fieldByName("AttachmentType").setAsString(type);
        // The ending is ".RQX" for all three closing types; only AttachmentType tells them apart.
        // "ICCFINAL", for example, stores the type "ICCRQX" with a name of the form
        // "Archive_yyyymmdd_hhnnss.RQX".
        Tbl_VT.fieldByName("AttachmentName")
            .setAsString("Archive_" + text::FormatDateTime("yyyymmdd_hhnnss", now) + ".RQX");
        Tbl_VT.fieldByName("ShortDescription").setAsString("Claim Archive");
        Tbl_VT.fieldByName("AttachmentData").loadFromFile(archive->file);
        check(core::PostTableGuarded(&Tbl_VT, core::GeneralDatabaseException));
    } catch (...) {
        // The half-filled archive row is given up here, and the exception goes on to BitBtn1Click,
        // which removes the described row as well. Neither is then left queued without the other.
        if (Tbl_VT.isEditing())
            Tbl_VT.cancel();
        throw;
    }
    return true;
}

// Removes the row being edited and closes the dialog as rejected. The row is looked up again by
// its id, because an append may have moved the table elsewhere. A row that is already gone is no
// error, and the dialog closes even when the table is not open.
void TVT_AttachmentInfo::dropRow()
{
    if (Tbl_VT.isActive()) {
        if (Tbl_VT.isEditing())
            Tbl_VT.cancel();
        if (Tbl_VT.locate("AttachmentID", {core::LastAttachmentID}))
            Tbl_VT.deleteRecord();
    }
    done(QDialog::Rejected);
}

// Returns true when the upload may go on, either because the user agreed or because the question
// was switched off earlier.
bool TVT_AttachmentInfo::ConfirmAttachmentType(const std::string &description)
{
    const bool other = isOtherType(description);
    // The "Other" type is asked about every time, whatever the stored preference says.
    if (!other && core::GetUserPrefBool(WarningOptionKey, false))
        return true;
    const std::unique_ptr<TAuditMessageForm> form = CreateAuditMessageForm(this);
    form->setObjectName(QStringLiteral("AttachmentTypeConfirmation"));
    form->setWindowTitle(QStringLiteral("Confirm"));
    // The audit form fixes its own size: only a fixed size of the confirmation's own takes, and the
    // box is centred again at that size.
    form->setFixedSize(360, 200);
    // Subtracting the middle of the form's own rectangle turns the screen's centre into the top
    // left corner that move expects. Without a primary screen the form stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    QFont bold(QStringLiteral("Arial"), 10);
    bold.setBold(true);
    form->MessageLabel->setFont(bold);
    form->MessageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form->MessageLabel->setWordWrap(true);
    form->MessageLabel->setGeometry(1, 12, 360 - 1, 120);
    form->MessageLabel->setText(text::toQString(
        "You are uploading an attachment type \r\n\r\n" + inQuotes(description) + ".\r\n\r\nAre you sure?"));
    // As the preference does not apply to the "Other" type, its check box is hidden here and its
    // state is not stored below.
    if (other) {
        form->AlwaysShowCheck->setVisible(false);
    } else {
        form->AlwaysShowCheck->setText(QString::fromUtf8("Don\u2019t show this dialog again."));
        form->AlwaysShowCheck->setFont(bold);
        form->AlwaysShowCheck->move(32, 130);
        form->AlwaysShowCheck->setChecked(core::GetUserPrefBool(WarningOptionKey, false));
    }
    // The audit form's own buttons are reused under new captions: its ignore button answers yes
    // and its cancel button no.
    form->IgnoreButton->setText(QStringLiteral("Yes"));
    form->IgnoreButton->setFont(bold);
    form->IgnoreButton->setGeometry(32, 160, 75, form->IgnoreButton->height());
    form->CancelButton->setText(QStringLiteral("No"));
    form->CancelButton->setGeometry(360 - 32 - 75, 160, 75, form->CancelButton->height());
    const int result = dialogs::showModal(*form);
    // The choice is stored whichever button closed the form. Once it is ticked, later types other
    // than "Other" pass without the question.
    if (!other)
        core::SetUserPrefBool(WarningOptionKey, form->AlwaysShowCheck->isChecked());
    return result == QDialog::Accepted;
}

// Cancelling withdraws the queued row itself and not just the dialog, hence the question. Any
// answer but yes keeps both the row and the open editor.
void TVT_AttachmentInfo::BitBtn3Click()
{
    if (Tbl_VT.isActive() && Tbl_VT.isEditing())
        Tbl_VT.post();
    if (dialogs::showMessage(dialogs::Style::Confirmation, "Confirm",
            "Are you sure you want to Cancel this\r\nVarentis upload?", dialogs::Buttons::YesNo, dialogs::Button::No)
        == dialogs::Button::Yes)
        dropRow();
}

// Qt calls reject for Escape and for closing the window, so those ways out ask the same question
// as the Cancel button. The dialog closes only through dropRow, whose call to done does not come
// back here.
void TVT_AttachmentInfo::reject()
{
    BitBtn3Click();
}

} // namespace printing
