// The print screen's stored lists: the last print settings (PrintTempl.dat in the claim folder,
// "Restore"), and the rebuilding of a print list from stored rows, each entry's form given its
// options back through LoadOptions.
#include "printing/TForm_GPrint.h"

#include "printing/PrintTemplateFile.h"

#include <core/ClaimTables.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <core/TWaitForm.h>
#include <core/TcsFormPanel.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <fstream>
#include <iterator>

namespace printing {

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t NoRecord = -1;
constexpr std::int32_t LastSettingsTemplateID = 1;

// The field definitions of PGTI.db: the row a print form writes its options into and reads them
// back from.
db::Dataset optionsRow()
{
    db::Dataset row = db::Dataset::inMemory(
        {{{"PGTID", paradox::FieldType::Long, 4}, {"Description", paradox::FieldType::Alpha, 255},
             {"PrtType", paradox::FieldType::Long, 4}, {"StoredOptions", paradox::FieldType::Memo, 20}},
            0, {}});
    row.append();
    row.fieldByName("PGTID").setAsInteger(LastSettingsTemplateID);
    return row;
}

// How a stored kind finds its document again.
enum class RecordRule { None, EstimateOfType, FirstAle, RowByDescription };

struct KindRecord
{
    RecordRule rule = RecordRule::None;
    int estimateType = 0;
    const char *table = nullptr;
};

std::optional<KindRecord> recordRuleFor(int kind)
{
    switch (kind) {
    case 3:
    case 4:
    case 12:
    case 13:
    case 14:
    case 17:
        return KindRecord{RecordRule::None, 0, nullptr};
    case 7:
    case 15:
    case 16:
    case 22:
        return KindRecord{RecordRule::EstimateOfType, 2, nullptr};
    case 8:
    case 23:
        return KindRecord{RecordRule::EstimateOfType, 9, nullptr};
    case 9:
    case 24:
        return KindRecord{RecordRule::EstimateOfType, 8, nullptr};
    case 10:
        return KindRecord{RecordRule::FirstAle, 10, nullptr};
    case 1:
        return KindRecord{RecordRule::RowByDescription, 0, "Books.DB"};
    case 2:
        return KindRecord{RecordRule::RowByDescription, 0, "diags.DB"};
    case 5:
        return KindRecord{RecordRule::RowByDescription, 0, "form.DB"};
    case 6:
        return KindRecord{RecordRule::RowByDescription, 0, "report.DB"};
    case 11:
        return KindRecord{RecordRule::RowByDescription, 0, "value.DB"};
    case 21:
        return KindRecord{RecordRule::RowByDescription, 0, "AttachDoc.DB"};
    default:
        return std::nullopt;
    }
}

// A claim table opened read-only for one look-up; none when the claim does not have it.
std::optional<db::Dataset> claimTable(std::string_view name)
{
    const fs::path folder = files::toPath(core::GetClaimFolder());
    if (!fs::exists(files::resolvePath(folder, name)))
        return std::nullopt;
    db::Dataset table;
    table.setDatabaseName(folder);
    table.setTableName(name);
    table.setOpenMode(db::OpenMode::ReadOnly);
    table.open();
    return table;
}

constexpr std::string_view TemplateTable = "PGT.db";
constexpr std::string_view TemplateItemTable = "PGTI.db";
constexpr std::string_view CRLF = "\r\n";

// A table of the claims database folder, open for the length of one template operation.
class DatabaseTable
{
public:
    explicit DatabaseTable(std::string_view name)
    {
        m_table.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
        m_table.setTableName(name);
        m_table.open();
    }
    db::Dataset &operator*() { return m_table; }
    db::Dataset *operator->() { return &m_table; }

private:
    db::Dataset m_table;
};

// "Print Template" / "Enter Template Name"; the name, or none when the user cancels.
std::optional<std::string> askTemplateName()
{
    QDialog prompt;
    prompt.setObjectName(QStringLiteral("TemplateNamePrompt"));
    prompt.setWindowTitle(QStringLiteral("Print Template"));
    auto *layout = new QVBoxLayout(&prompt);
    layout->addWidget(new QLabel(QStringLiteral("Enter Template Name"), &prompt));
    auto *edit = new QLineEdit(&prompt);
    edit->setObjectName(QStringLiteral("Edit"));
    layout->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &prompt);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &prompt, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &prompt, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialogs::showModal(prompt) != QDialog::Accepted)
        return std::nullopt;
    return text::fromQString(edit->text());
}

// Raises the error a post would, naming the field and the character, when the items table cannot
// hold an entry's text: checked before anything is written, so that such a text costs a template
// neither its rows nor leaves it without them.
void requireStorableEntries(db::Dataset &items, const std::vector<StoredPrintEntry> &entries)
{
    const db::Field description = items.fieldByName("Description");
    const db::Field options = items.fieldByName("StoredOptions");
    for (const StoredPrintEntry &entry : entries) {
        description.requireStorable(entry.Description);
        options.requireStorable(entry.StoredOptions);
    }
}

dialogs::Button ask(dialogs::Style style, const std::string &text, dialogs::Buttons buttons, dialogs::Button byDefault)
{
    return dialogs::showMessage(style, "Confirm", text, buttons, byDefault);
}

} // namespace

void RegisterPrintTemplateTables()
{
    using paradox::FieldType;
    db::registerTable(
        {std::string(TemplateTable), {{"PGTID", FieldType::AutoIncrement, 4}, {"Description", FieldType::Alpha, 60}}, 1,
            {{"Description", {"Description"}}}});
    // No key: the rows keep their writing order, and so the list its order.
    db::registerTable({std::string(TemplateItemTable),
        {{"PGTID", FieldType::Long, 4}, {"Description", FieldType::Alpha, 255}, {"PrtType", FieldType::Long, 4},
            {"StoredOptions", FieldType::Memo, 20}},
        0, {}});
}

std::vector<PrintTemplate> TForm_GPrint::PrintTemplates()
{
    std::vector<PrintTemplate> templates;
    DatabaseTable table(TemplateTable);
    table->setIndexName("Description");
    for (table->first(); !table->eof(); table->next())
        templates.push_back({table->fieldByName("PGTID").asInteger(), table->fieldByName("Description").asString()});
    return templates;
}

void TForm_GPrint::selectTemplate(std::optional<PrintTemplate> chosen)
{
    m_template = std::move(chosen);
}

void TForm_GPrint::NewTemplateClick()
{
    std::optional<std::string> name;
    // Asked until a name is given; Cancel ends it, as nothing else could without a user.
    while (!name || name->empty()) {
        name = askTemplateName();
        if (!name)
            return;
    }
    std::optional<std::int32_t> id;
    for (const PrintTemplate &existing : PrintTemplates()) {
        if (text::SameText(existing.Description, *name))
            id = existing.PGTID;
    }
    if (id) {
        if (ask(dialogs::Style::Warning,
                "Template: " + *name + " already exists." + std::string(CRLF) + "Do you want to overwrite it?",
                dialogs::Buttons::OkCancel, dialogs::Button::Ok)
            != dialogs::Button::Ok)
            return;
        storeTemplate({*id, *name});
        return;
    }
    // The texts are collected before the template row is written: a failing form leaves no
    // empty template behind.
    const std::vector<StoredPrintEntry> entries = storedEntries();
    {
        DatabaseTable items(TemplateItemTable);
        requireStorableEntries(*items, entries);
    }
    DatabaseTable table(TemplateTable);
    table->append();
    table->fieldByName("Description").setAsString(*name);
    table->post();
    const PrintTemplate created{table->fieldByName("PGTID").asInteger(), *name};
    writeTemplateRows(created.PGTID, entries);
    m_template = created;
}

void TForm_GPrint::StoreTemplateClick()
{
    if (!m_template)
        return;
    if (ask(dialogs::Style::Warning,
            "This will overwrite the existing template: " + m_template->Description + std::string(CRLF)
                + "Do you want to overwrite it?",
            dialogs::Buttons::YesNo, dialogs::Button::Yes)
        == dialogs::Button::Yes)
        storeTemplate(*m_template);
}

void TForm_GPrint::storeTemplate(const PrintTemplate &chosen)
{
    std::unique_ptr<core::TForm_WaitAnim> wait = core::ShowWaitAnimation("Storing Global Print Template");
    // Every entry's text first: the old rows go only once the new ones are known.
    const std::vector<StoredPrintEntry> entries = storedEntries();
    writeTemplateRows(chosen.PGTID, entries);
    core::TForm_WaitAnim::HideAndFree(wait);
}

void TForm_GPrint::writeTemplateRows(std::int32_t id, const std::vector<StoredPrintEntry> &entries)
{
    DatabaseTable items(TemplateItemTable);
    requireStorableEntries(*items, entries);
    deleteTemplateRows(*items, id);
    for (const StoredPrintEntry &entry : entries) {
        items->append();
        items->fieldByName("PGTID").setAsInteger(id);
        items->fieldByName("Description").setAsString(entry.Description);
        items->fieldByName("PrtType").setAsInteger(entry.PrtType);
        items->fieldByName("StoredOptions").setBytes(entry.StoredOptions);
        items->post();
    }
}

void TForm_GPrint::deleteTemplateRows(db::Dataset &items, std::int32_t id)
{
    items.first();
    while (!items.eof()) {
        if (items.fieldByName("PGTID").asInteger() == id)
            items.deleteRecord();
        else
            items.next();
    }
}

void TForm_GPrint::RecallTemplateClick()
{
    if (!m_template)
        return;
    std::unique_ptr<core::TForm_WaitAnim> wait = core::ShowWaitAnimation("Recalling Global Print Template");
    std::vector<StoredPrintEntry> entries;
    {
        DatabaseTable items(TemplateItemTable);
        for (items->first(); !items->eof(); items->next()) {
            if (items->fieldByName("PGTID").asInteger() != m_template->PGTID)
                continue;
            entries.push_back({items->fieldByName("Description").asString(), items->fieldByName("PrtType").asInteger(),
                items->fieldByName("StoredOptions").asBytes()});
        }
    }
    LoadStoredEntries(entries);
    core::TForm_WaitAnim::HideAndFree(wait);
}

void TForm_GPrint::DeleteTemplateClick()
{
    if (!m_template)
        return;
    if (ask(dialogs::Style::Confirmation,
            "Deleting the existing template: " + m_template->Description + std::string(CRLF) + "Are you sure?",
            dialogs::Buttons::YesNo, dialogs::Button::Yes)
        != dialogs::Button::Yes)
        return;
    {
        DatabaseTable items(TemplateItemTable);
        deleteTemplateRows(*items, m_template->PGTID);
    }
    DatabaseTable table(TemplateTable);
    if (table->locate("PGTID", {m_template->PGTID}))
        table->deleteRecord();
    m_template.reset();
}

fs::path TForm_GPrint::lastSettingsFile() const
{
    return files::joinPath(files::toPath(core::GetClaimFolder()), PrintTemplateFileName);
}

std::vector<StoredPrintEntry> TForm_GPrint::storedEntries()
{
    // Every entry's text is collected before anything is replaced: a failing form leaves the old
    // rows as they were.
    std::vector<StoredPrintEntry> entries;
    for (const PrintEntry &entry : m_dest) {
        StoredPrintEntry stored{entry.text, entry.kind, {}};
        if (entry.form) {
            db::Dataset row = optionsRow();
            entry.form->SaveOptions(row.fieldByName("StoredOptions"));
            stored.StoredOptions = row.fieldByName("StoredOptions").asBytes();
        }
        entries.push_back(std::move(stored));
    }
    return entries;
}

namespace {

// Far above the settings of any print list: a few hundred bytes an entry.
constexpr std::size_t PrintTemplateFileLimit = 16 * 1024 * 1024; // bytes

} // namespace

void TForm_GPrint::SaveLastSettings()
{
    if (CommandLineMode || OutputFolderMode || m_dest.empty())
        return;
    const std::string bytes = encodePrintTemplate(storedEntries());
    const fs::path file = lastSettingsFile();
    const fs::path partial = fs::path(file).concat(".new");
    // The claim folder is shared: the partial file is made anew and written through one
    // descriptor, never through a link another user put at its name.
    std::error_code ignored;
    fs::remove(partial, ignored);
    files::SharedFile::open(partial, files::SharedAccess::Create)->replaceAll(bytes);
    // One rename: the old settings stay whole until the new ones are.
    fs::rename(partial, file);
}

void TForm_GPrint::BitBtn2Click()
{
    const fs::path file = lastSettingsFile();
    try {
        const std::optional<std::string> bytes = files::readSharedFile(file, PrintTemplateFileLimit, "print settings");
        if (!bytes)
            return;
        const std::vector<StoredPrintEntry> entries = decodePrintTemplate(*bytes, files::displayName(file));
        LoadStoredEntries(entries);
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

std::optional<std::int32_t> TForm_GPrint::storedRecord(const StoredPrintEntry &entry)
{
    const std::optional<KindRecord> rule = recordRuleFor(entry.PrtType);
    if (!rule)
        return std::nullopt;
    switch (rule->rule) {
    case RecordRule::None:
        return NoRecord;
    case RecordRule::FirstAle:
    case RecordRule::EstimateOfType: {
        std::optional<db::Dataset> estimates = claimTable("Estimate.DB");
        if (!estimates)
            return std::nullopt;
        estimates->setFilter(
            "(UniqueTransaction >= 0) and (EstimateType = " + std::to_string(rule->estimateType) + ")");
        estimates->setFiltered(true);
        std::optional<std::int32_t> first;
        for (estimates->first(); !estimates->eof(); estimates->next()) {
            const std::int32_t id = estimates->fieldByName("UniqueTransaction").asInteger();
            if (!first)
                first = id;
            // Two estimates of one type come back as themselves, not both as the first.
            if (rule->rule == RecordRule::EstimateOfType
                && estimates->fieldByName("Description").asString() == entry.Description)
                return id;
        }
        return first;
    }
    case RecordRule::RowByDescription: {
        std::optional<db::Dataset> rows = claimTable(rule->table);
        if (!rows)
            return std::nullopt;
        for (rows->first(); !rows->eof(); rows->next()) {
            if (rows->fieldByName("Description").asString() == entry.Description)
                return rows->fieldByName("UniqueTransaction").asInteger();
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void TForm_GPrint::LoadStoredEntries(const std::vector<StoredPrintEntry> &entries)
{
    OptionFP->SetForm(nullptr);
    m_selectedEntry.reset();
    ClearPrintList();
    for (const StoredPrintEntry &entry : entries) {
        const std::optional<std::int32_t> record = storedRecord(entry);
        if (!record)
            continue;
        const TSourceIdent ident{entry.PrtType, *record, false, 0};
        std::unique_ptr<TForm_PLVPrint> form =
            m_factory.hasPrintForm(ident.Kind) ? m_factory.CreatePrintForm(&ident) : nullptr;
        if (form) {
            db::Dataset row = optionsRow();
            row.fieldByName("StoredOptions").setBytes(entry.StoredOptions);
            form->LoadOptions(row.fieldByName("StoredOptions"));
        }
        m_dest.push_back(PrintEntry{entry.Description, std::move(form), ident.Kind});
    }
    printListChanged();
}

} // namespace printing
