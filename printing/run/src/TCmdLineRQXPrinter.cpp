/*
 * Runs the printing of one claim, from the command line argument to the exit code. RunClaimPrinter
 * checks the argument, prepares Qt, the private folder and the table catalogue, then lets a
 * TCmdLineRQXPrinter do the work. That object finds the database folder, opens the claim, builds a
 * tree of everything in it and hands the tree to a TForm_GPrint in the chosen mode. The open
 * tables live in globals of core, which other code of the run reads, so they are filled in a fixed
 * order and emptied by ReleaseClaim. Tree nodes carry their record number in a small tracked block
 * that must be freed while TrackedBlockList still exists.
 */
#include "printing/TCmdLineRQXPrinter.h"

#include "printing/PrintQueue.h"
#include "printing/PrintTemplateFile.h"
#include "printing/ProcessMemory.h"
#include "printing/TForm_GPrint.h"
#include "printing/TrackedBlocks.h"

#include "Boxes.h"

#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateCatalogue.h>
#include <core/GuardedTables.h>
#include <core/History.h>
#include <core/KRVDBRegistry.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <dialogs/ProgramStart.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <files/PrivateFolder.h>
#include <text/Errors.h>

#include <QApplication>
#include <QFile>

#include <charconv>
#include <cstring>
#include <iostream>
#include <set>

namespace printing {

namespace fs = std::filesystem;

// Points into the printer object that is running and owns nothing. It is set once the tree is
// complete and cleared before the nodes are freed.
const EnclosureNode *EnclosureTree = nullptr;

// Kind code, claim table, caption (cut to its 26-character field as stored), shown.
const EnclosureKind EnclosureKinds[12] = {
    {2, "estimate.db", "BUILDING ESTIMATE", true},
    {8, "estimate.db", "A. P. S. ESTIMATE", true},
    {9, "estimate.db", "CONTENTS ESTIMATE", true},
    {10, "estimate.db", "A. L. E. ESTIMATE", true},
    {6, "value.db", "SQFT VALUATIONS", true},
    {3, "report.db", "REPORTS", true},
    {4, "form.db", "FORMS", true},
    {7, "diags.db", "SKETCHES/DIAGRAMS", true},
    {1, "image.db", "DIGITAL PHOTOS", true},
    {16, "scndoc.db", "SCANNED DOCUMENTS [READ ON", true},
    {17, "attachdoc.db", "ATTACHED DOCUMENTS", false},
    {11, "books.db", "NOTEBOOKS", true},
};

namespace {

// The EstimateType that marks a parent estimate in estimate.db; addParentChain filters on it.
constexpr int EstimateParentType = 1000;
// Each block holds one 32-bit number: the UniqueTransaction of a row or the code of a fixed leaf.
constexpr std::size_t TrackedBlockSize = sizeof(std::int32_t);
// Put in front of the caption of a locked report or form. Code that compares or shows captions has
// to allow for this extra character.
constexpr char LockedCaptionMark = '\x01';
// Relative to the claims database folder; ReleaseClaim deletes the files in it.
constexpr std::string_view ClaimWorkFolder = "claim.krd/claim.krv";
// The claim tables the enclosure tree is built from; a claim folder holding none of them is no
// claim folder at all.
constexpr std::string_view ClaimTableNames =
    "estimate.db, value.db, report.db, form.db, diags.db, image.db, scndoc.db, attachdoc.db, books.db";

void showConfirmation(const std::string &text)
{
    dialogs::showMessage(dialogs::Style::Confirmation, "Confirm", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// One table is enough. Kinds that are not shown count too, so a claim with nothing but
// attachdoc.db is accepted. The error_code overload makes a path that cannot be examined count as
// absent instead of throwing.
bool claimFolderHoldsAClaimTable(const fs::path &claimFolder)
{
    for (const EnclosureKind &kind : EnclosureKinds) {
        std::error_code error;
        if (fs::exists(files::resolvePath(claimFolder, kind.table), error))
            return true;
    }
    return false;
}

// Said as it is, so that the user looks for the right fault: a file where the folder should be is
// no missing folder.
std::string whatStandsInPlaceOfFolder(const fs::path &claimFolder)
{
    std::error_code error;
    const fs::file_status status = fs::status(claimFolder, error);
    if (fs::is_regular_file(status))
        return "is a file, not a folder.";
    // Reached for things such as a device or a socket. A real folder would get this answer as
    // well, so the function is called only after is_directory has said no.
    if (fs::exists(status))
        return "is not a folder.";
    return "does not exist.";
}

// These four kinds share estimate.db, and their codes are the values its estimatetype field is
// compared with.
bool isEstimateKind(int code)
{
    return code == 2 || code == 8 || code == 9 || code == 10;
}

// Accepts the argument only if all of it is one number that fits 32 bits. "4711" gives 4711; an
// empty text, "12a", "+5" and "3000000000" give nothing. "-5" is a number here, and it is left to
// the search in claims.db to find it or not.
std::optional<std::int32_t> parseClaimId(std::string_view argument)
{
    std::int32_t value = 0;
    const char *end = argument.data() + argument.size();
    const auto [stop, error] = std::from_chars(argument.data(), end, value);
    if (argument.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

// Nodes without a block, such as the root and the kind headings, give nothing, which keeps them
// apart from a node whose number is 0. The number is copied out because the block is untyped
// memory.
std::optional<std::int32_t> EnclosureNode::blockValue() const
{
    if (!block)
        return std::nullopt;
    std::int32_t value = 0;
    std::memcpy(&value, block, sizeof value);
    return value;
}

TCmdLineRQXPrinter::TCmdLineRQXPrinter(
    const TPrintFormFactory &factory, std::int32_t claimId, ClaimPrinterOptions options, QWidget *parent)
    : QWidget(parent)
    , m_factory(factory)
    , m_claimId(claimId)
    , m_options(std::move(options))
{
    setWindowTitle(QStringLiteral("Command Line Claim Printer - V1.0"));
    // The clock is handed to every screen, so an empty one is replaced here, once.
    if (!m_options.clock)
        m_options.clock = text::Now;
}

TCmdLineRQXPrinter::~TCmdLineRQXPrinter()
{
    // After a finished run this is a second call: the globals are already null and the tree is
    // skipped. It matters when an exception other than platform::Error has left Button1Click.
    ReleaseClaim();
}

// Turns a platform::Error from anywhere in the run into the NotStarted exit, with the claim
// released. Other exceptions pass through to the caller.
PrinterExit TCmdLineRQXPrinter::FormShow()
{
    try {
        Button1Click();
    } catch (const platform::Error &error) {
        std::cerr << "The claim printer stopped: " << error.what() << '\n';
        m_exit = PrinterExit::NotStarted;
        ReleaseClaim();
    }
    return m_exit;
}

// Setup, tree, screen, release, in that order. Only the command line modes set the exit code from
// the result; the interactive and output folder modes leave m_exit as it was.
void TCmdLineRQXPrinter::Button1Click()
{
    // The alias comes first because OpenClaim reads it. A step that fails has already told the
    // user why, and may leave some globals filled, so the claim is released here too.
    if (!SetupDatabaseAlias() || !OpenClaim()) {
        m_exit = PrinterExit::NotStarted;
        ReleaseClaim();
        return;
    }
    BuildEnclosureTree();
    core::CurrentUserName = "MANAGER";
    // This user number goes into each print queue row of the run.
    core::CurrentUserID = 0;
    if (m_options.screenMode == ScreenMode::Interactive) {
        TForm_GPrint screen(m_factory, m_tree, m_options.clock, this);
        // Shown through the modal-form service: with no display the lists are built and the screen
        // is answered at once (it has no default button), and tests play the user.
        screen.FormShow();
        dialogs::showModal(screen);
    } else if (m_options.screenMode == ScreenMode::OutputFolder) {
        TForm_GPrint screen(m_factory, m_tree, m_options.clock, this);
        screen.OutputFolderMode = true;
        screen.exec();
    } else {
        TForm_GPrint screen(m_factory, m_tree, m_options.clock, this);
        screen.CommandLineMode = true;
        // UploadList is the one mode reaching this branch in which not everything is selected.
        screen.AutoSelectAll = m_options.screenMode != ScreenMode::UploadList;
        screen.exec();
        m_exit = screen.everythingStored() ? PrinterExit::AllStored : PrinterExit::ItemsNotStored;
    }
    // Each screen lives inside its own branch, so it is gone before the nodes and tables it was
    // given are freed.
    ReleaseClaim();
}

// Reads the claims database folder from DBAlias.ini and publishes it only after it has passed the
// checks. On failure the alias is left untouched, a message has been shown and the run must not go
// on.
bool TCmdLineRQXPrinter::SetupDatabaseAlias()
{
    const fs::path aliasFile = core::AliasFilePath();
    std::string folder;
    try {
        // A missing entry is read as an empty text, which the check below reports with a message
        // of its own.
        folder = files::IniText::parse(core::ReadAliasFileText()).readString("BDEAlias", "KRVCLAIMSDB", "");
    } catch (const platform::Error &error) {
        // The reason follows: a file that cannot be read is not a file without the entry.
        showConfirmation(std::string("Estimate Print cannot read from DBAlias.ini file. \r\nPlease verify DBAlias.ini "
                                     "file is in proper folder and \r\nclaim folder value is specified.\r\n")
            + error.what());
        return false;
    }
    if (folder.empty()) {
        // Every later step would fail on the empty folder with a message that hides the cause.
        showError("DBAlias.ini beside the program (" + files::displayName(aliasFile)
            + ") is missing or has no claims database entry (KRVCLAIMSDB in section BDEAlias).");
        return false;
    }
    try {
        core::RequireDatabaseFolder(folder);
    } catch (const platform::Error &error) {
        showError(error.what());
        return false;
    }
    // From here on GetAliasPath answers with this folder, which the next lines and OpenClaim rely
    // on.
    core::setAliasPath(core::ClaimsDatabaseAlias, folder);
    db::setJournalFolder(files::joinPath(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)), "Network"));
    // The whole path: a cut one would silently name another folder.
    core::GraphicsFolder = core::GetAliasPath(core::ClaimsDatabaseAlias) + "\\Graphics";
    return true;
}

// Opens the claim's tables into the globals of core. It returns false after a failure and cleans
// up nothing itself; the caller does that with ReleaseClaim.
bool TCmdLineRQXPrinter::OpenClaim()
{
    const std::string databaseFolder = core::GetAliasPath(core::ClaimsDatabaseAlias);
    // Must exist before the first tree node is made, as TrackedGetMem asserts it.
    TrackedBlockList = std::make_unique<TTrackedBlockList>();
    core::DBRegistry = std::make_unique<core::TKRVDBRegistry>(databaseFolder, "PLOVEX", "PLOVEX", "PLOVEX", "PLOVEX");

    core::ClaimTable = std::make_unique<db::Dataset>();
    core::ClaimTable->setDatabaseName(files::toPath(databaseFolder));
    core::ClaimTable->setTableName("claims.db");
    // True from OpenTableGuarded means that the open failed.
    if (core::OpenTableGuarded(core::ClaimTable.get(), core::GeneralDatabaseException))
        return false;
    // Leaves ClaimTable standing on the claim. The queue rows are later filled from this current
    // record, so nothing may move it during the run.
    if (!core::ClaimTable->locate("ClaimId", {m_claimId})) {
        showConfirmation("Print Utility could not locate defined claim to print. \r\nPlease contact Plovex Technical "
                         "Support.");
        return false;
    }

    const std::optional<fs::path> found = claimFolderToPrint();
    if (!found)
        return false;
    const fs::path &claimFolder = *found;
    // A claim need not have estimates: without the file EstimateTable stays null, and code using
    // it must test for that.
    if (fs::exists(files::resolvePath(claimFolder, "estimate.db"))) {
        core::EstimateTable = std::make_unique<db::Dataset>();
        core::EstimateTable->setDatabaseName(claimFolder);
        core::EstimateTable->setTableName("estimate.db");
        if (core::OpenTableGuarded(core::EstimateTable.get(), core::GeneralDatabaseException))
            return false;
        core::EstimateTable->first();
    }
    // The repairs and value tables are only given their folder and name here; they are not opened.
    core::RepairsTable = std::make_unique<db::Dataset>();
    core::RepairsTable->setDatabaseName(claimFolder);
    core::RepairsTable->setTableName("repairs.db");
    core::ValueTable = std::make_unique<db::Dataset>();
    core::ValueTable->setDatabaseName(claimFolder);
    core::ValueTable->setTableName("Value.db");
    core::LoadCompanyLogo();
    return true;
}

// Gives the folder of the claim that OpenClaim has located, or nothing after showing the reason.
// Of the exceptions only DatabaseError is handled here; other platform errors travel on to
// FormShow.
std::optional<fs::path> TCmdLineRQXPrinter::claimFolderToPrint()
{
    // A claim without its folder or tables would print nothing and look like a claim with nothing
    // to print: it is reported and the run ends as not started.
    const std::string claimId = std::to_string(m_claimId);
    fs::path claimFolder;
    try {
        claimFolder = files::toPath(core::GetClaimFolder());
    } catch (const platform::DatabaseError &error) {
        showError(error.what());
        return std::nullopt;
    }
    std::error_code error;
    if (!fs::is_directory(claimFolder, error)) {
        showError("Claim " + claimId + " cannot be printed: its folder \"" + files::displayName(claimFolder) + "\" "
            + whatStandsInPlaceOfFolder(claimFolder));
        return std::nullopt;
    }
    if (!claimFolderHoldsAClaimTable(claimFolder)) {
        showError("Claim " + claimId + " cannot be printed: its folder \"" + files::displayName(claimFolder)
            + "\" holds none of the claim tables (" + std::string(ClaimTableNames) + ").");
        return std::nullopt;
    }
    return claimFolder;
}

// Builds the levels that freeTree depends on: the root is 0, headings are 1, claim data leaves and
// table rows are 2, and the parts of an estimate are 3. Needs the alias, the claim and the block
// list from the steps before it.
void TCmdLineRQXPrinter::BuildEnclosureTree()
{
    m_tree = EnclosureNode{"Claim Enclosures", 0, nullptr, 0, nullptr, {}};
    EnclosureNode claimData{"CLAIM DATA", 1, nullptr, 0, nullptr, {}};
    // The negative codes cannot clash with a record number, since AddEnclosureRows takes only
    // numbers above 0.
    AddTreeLeaf(-1, claimData, "Loss Information");
    AddTreeLeaf(-2, claimData, "Activity Log/Diary");
    AddTreeLeaf(-3, claimData, "Invoice/Billing");
    m_tree.children.push_back(std::move(claimData));

    const fs::path claimFolder = files::toPath(core::GetClaimFolder());
    for (const EnclosureKind &kind : EnclosureKinds) {
        if (!kind.shown)
            continue;
        EnclosureNode node{kind.caption, 1, std::make_unique<db::Dataset>(), kind.code, nullptr, {}};
        node.table->setDatabaseName(claimFolder);
        node.table->setTableName(kind.table);
        if (kind.code == 2)
            node.caption = "NONCON BUILDING ESTIMATE";
        // If this throws, the unfinished node is lost before it joins the tree; its blocks are
        // then freed by the destructor of TrackedBlockList.
        AddEnclosureRows(node);
        m_tree.children.push_back(std::move(node));
    }
    // Set last, so that a failure during building never exposes half a tree.
    EnclosureTree = &m_tree;
}

void TCmdLineRQXPrinter::AddEnclosureRows(EnclosureNode &kindNode)
{
    db::Dataset &rows = *kindNode.table;
    // A missing table is normal: the heading stays in the tree without children.
    if (!fs::exists(files::resolvePath(rows.databaseName(), rows.tableName())))
        return;
    // A table that exists but cannot be opened ends the run, as its documents would otherwise be
    // missing without a word.
    if (core::OpenTableGuarded(&rows, core::GeneralDatabaseException))
        core::RaiseGuardedFailure();
    // Closes the table however the loop is left, also by an exception.
    struct CloseOnExit
    {
        db::Dataset &table;
        ~CloseOnExit() { core::CloseTableGuarded(&table, core::GeneralDatabaseException); }
    } closeOnExit{rows};

    for (rows.first(); !rows.eof(); rows.next()) {
        const std::int32_t id = rows.fieldByName("UniqueTransaction").asInteger();
        if (id <= 0)
            continue;
        // The same file is read once for each estimate kind. A row with estimatetype 9 is passed
        // over under 2, 8 and 10 and added only under CONTENTS ESTIMATE.
        if (isEstimateKind(kindNode.tag)) {
            if (rows.fieldByName("estimatetype").asInteger() == kindNode.tag)
                addEstimateRow(kindNode, rows);
            continue;
        }
        std::string caption = rows.fieldByName("Description").asString();
        // The kind is tested first, so that Locked is asked only of the report table and LockForm
        // only of the form table.
        const bool locked = (kindNode.tag == 3 && rows.fieldByName("Locked").asBoolean())
            || (kindNode.tag == 4 && rows.fieldByName("LockForm").asBoolean());
        if (locked)
            caption.insert(caption.begin(), LockedCaptionMark);
        addRowNode(kindNode, caption, id);
    }
}

void TCmdLineRQXPrinter::addEstimateRow(EnclosureNode &kindNode, db::Dataset &rows)
{
    // Without a new node children.back() would be an earlier row, or nothing at all, so the rest
    // is skipped.
    if (!addRowNode(
            kindNode, rows.fieldByName("Description").asString(), rows.fieldByName("UniqueTransaction").asInteger()))
        return;
    // Done before the parents are added: they go into the same vector, which may then move its
    // elements and invalidate this reference.
    AddEstimateSubItems(kindNode.tag, kindNode.children.back());
    // Estimate tables written before parent estimates existed have no parentid field.
    const std::optional<db::Field> parentField = rows.findField("parentid");
    const std::int32_t parentId = parentField ? parentField->asInteger() : 0;
    if (parentId != 0)
        addParentChain(kindNode, rows, parentId);
}

// Adds the parents of an estimate behind it as nodes of the same level, not nested. With parentid
// 7, whose own ParentID is 3, whose ParentID is 0, the nodes 7 and 3 follow the estimate. The
// visited set belongs to one call, so a parent shared by two estimates appears after each.
void TCmdLineRQXPrinter::addParentChain(EnclosureNode &kindNode, db::Dataset &rows, std::int32_t parentId)
{
    // A second dataset on the same file, because searching in rows would move the record on which
    // the caller's loop stands.
    db::Dataset parents;
    parents.setDatabaseName(rows.databaseName());
    parents.setTableName(rows.tableName());
    parents.setOpenMode(db::OpenMode::ReadOnly);
    parents.open();
    parents.setFilter("EstimateType = " + std::to_string(EstimateParentType));
    parents.setFiltered(true);
    if (parents.isEmpty())
        return;
    // A self-parented or circular chain would never end: each parent is followed once.
    std::set<std::int32_t> visited;
    // For a chain 7, 3, 7 the second insert of 7 fails and the loop ends with two nodes added.
    while (parentId != 0 && visited.insert(parentId).second) {
        // A number that is not found ends the chain, and the parents already added stay.
        if (!parents.locate("UniqueTransaction", {std::to_string(parentId)}))
            break;
        addRowNode(kindNode, parents.fieldByName("Description").asString(), parentId);
        parentId = parents.fieldByName("ParentID").asInteger();
    }
}

// Adds a child holding the record number. False means there was no memory; TrackedGetMem has then
// already told the user, and the tree is unchanged.
bool TCmdLineRQXPrinter::addRowNode(EnclosureNode &parent, const std::string &caption, std::int32_t uniqueTransaction)
{
    void *block = nullptr;
    try {
        TrackedGetMem(block, TrackedBlockSize, "ProcessDatabase");
    } catch (const std::bad_alloc &) {
        return false;
    }
    std::memcpy(block, &uniqueTransaction, sizeof uniqueTransaction);
    // Level 2 under a heading, the lowest level at which freeTree releases blocks. The block is a
    // bare pointer, so only freeTree or the block list gives it back.
    parent.children.push_back({caption, parent.level + 1, nullptr, 0, block, {}});
    return true;
}

// Gives building and contents estimates their separately selectable parts, with the codes 2 and 3
// in both cases. Kind 10 gets none. These codes are part numbers, not records, and can equal a
// UniqueTransaction elsewhere in the tree.
void TCmdLineRQXPrinter::AddEstimateSubItems(int kind, EnclosureNode &rowNode)
{
    if (kind == 2 || kind == 8) {
        AddTreeLeaf(2, rowNode, "Scope of Damage");
        AddTreeLeaf(3, rowNode, "Total Page");
    } else if (kind == 9) {
        AddTreeLeaf(2, rowNode, "Inventory of Items");
        AddTreeLeaf(3, rowNode, "Inventory Summary");
    }
}

// Works like addRowNode, but stores a fixed code in place of a record number.
bool TCmdLineRQXPrinter::AddTreeLeaf(std::int32_t code, EnclosureNode &parent, const std::string &caption)
{
    void *block = nullptr;
    try {
        TrackedGetMem(block, TrackedBlockSize, "NewOutlineAdd");
    } catch (const std::bad_alloc &) {
        return false;
    }
    std::memcpy(block, &code, sizeof code);
    parent.children.push_back({caption, parent.level + 1, nullptr, 0, block, {}});
    return true;
}

// Frees the children before their parent. It needs a live TrackedBlockList; without one every
// block would be reported as a bad pointer.
void TCmdLineRQXPrinter::freeTree(EnclosureNode &node)
{
    for (EnclosureNode &child : node.children)
        freeTree(child);
    if (node.block && node.level >= 2)
        TrackedFreeMem(node.block, TrackedBlockSize, "ClearDetailView");
    // Cleared because TrackedFreeMem leaves the pointer as it was; a second pass then finds
    // nothing to free.
    node.block = nullptr;
    node.table.reset();
    node.children.clear();
}

// Undoes OpenClaim and BuildEnclosureTree, and copes with either having stopped halfway.
void TCmdLineRQXPrinter::ReleaseClaim()
{
    EnclosureTree = nullptr;
    // No block list means that no blocks are left, as on a second call.
    if (TrackedBlockList)
        freeTree(m_tree);
    core::DBRegistry.reset();
    core::ClaimTable.reset();
    core::EstimateTable.reset();
    core::RepairsTable.reset();
    core::ValueTable.reset();
    // Only after the tree, which returns its blocks through this list. Blocks that never reached
    // the tree are freed by its destructor.
    TrackedBlockList.reset();
    core::CompanyLogo.reset();
    try {
        const std::string databaseFolder = core::ReadAliasPathRaw(core::ClaimsDatabaseAlias);
        if (!databaseFolder.empty())
            core::DeleteFilesByMask(databaseFolder + "/" + std::string(ClaimWorkFolder) + "/*.*");
    } catch (const platform::Error &) {
        // No alias yet: there is no work folder to clear.
    }
}

// Has to run before any table is opened, so RunClaimPrinter calls it ahead of the main form.
void RegisterClaimPrinterTables()
{
    core::RegisterClaimTables();
    core::RegisterEstimateTables();
    core::RegisterCostTables();
    RegisterPrintQueueTables();
    RegisterPrintTemplateTables();
}

int RunClaimPrinter(int argc, char **argv, const std::function<void(TPrintFormFactory &)> &registerPrintKinds,
    ClaimPrinterOptions options)
{
    keepFreedMemory();
    // Exactly one argument is accepted; with none or several the usage text is shown before Qt or
    // any folder is touched.
    const std::optional<std::int32_t> claimId = argc == 2 ? parseClaimId(argv[1]) : std::nullopt;
    if (!claimId) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "Halvorn_Quillstead") << " CLAIMID\n"
                  << "Prints every document of the claim (ClaimId, a whole number) to PDF into the print queue.\n";
        return static_cast<int>(PrinterExit::BadArgument);
    }

    const dialogs::Display display = dialogs::chooseQtPlatform();
    // The database engine's private folder of this run, made before Qt starts so that Qt's runtime
    // folder can live in it; removed after Qt ends, so that no claim's personal data stays behind.
    std::optional<files::PrivateFolder> privateFolder;
    try {
        privateFolder.emplace("claimprinter-");
        dialogs::provideRuntimeFolder(privateFolder->path());
    } catch (const platform::Error &error) {
        std::cerr << "The claim printer stopped: " << error.what() << '\n';
        return static_cast<int>(PrinterExit::NotStarted);
    }
    QApplication application(argc, argv);
    dialogs::chooseDialogMode(display);

    try {
        core::initializeMiscFuncs();
        core::ApplicationFolder = fs::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
        RegisterClaimPrinterTables();
        core::InstallRebuildMarkerHandler();
        core::TempFolder = privateFolder->path();

        // Declared before the main form, so it outlives the form that was given a reference to it.
        TPrintFormFactory factory;
        registerPrintKinds(factory);
        PrinterExit exit = PrinterExit::NotStarted;
        {
            // The inner block destroys the form, and with it the claim's tables, before the
            // preferences are closed and core is shut down.
            TCmdLineRQXPrinter mainForm(factory, *claimId, std::move(options));
            core::SetApplicationMainWindow(&mainForm);
            exit = mainForm.FormShow();
            // Taken back while the form still exists, so that no dialog is given a destroyed
            // window as its parent.
            core::SetApplicationMainWindow(nullptr);
        }
        core::CloseUserPrefs();
        core::finalizeMiscFuncs();
        return static_cast<int>(exit);
    } catch (const platform::Error &error) {
        std::cerr << "The claim printer stopped: " << error.what() << '\n';
        return static_cast<int>(PrinterExit::NotStarted);
    }
}

} // namespace printing
