/*
 * Does the table work behind an estimate printout: it puts the shared estimate table on the wanted
 * row, builds that row's totals, borrows the area and repairs tables, and reads rows and options
 * into plain values. EstimateSelection::select positions first, because the totals and the price
 * database are both read from the current row. BodyTables notes how it found each shared table
 * when it opens it, and restore uses those notes to give the tables back. Options travel between a
 * blob field and IniText by way of a temporary file.
 */
#include "estimate/EstimateKit.h"
#include "estimate/SectionDimensions.h"

#include "EstimatePrintShared.h"

#include <printing/ReportBlocks.h>

#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateTotals.h>
#include <core/KRVDBRegistry.h>
#include <core/RadioGroup.h>
#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <text/Encoding.h>

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>
#include <fstream>

namespace estimate {

namespace {

constexpr int ShadingStep = 5; // percent per Header Shading item
constexpr double GroupNoteIndent = 0.2; // inches from the left margin
constexpr double GroupNoteRightGap = 0.05; // inches short of the right margin

// The options file lives only while one call runs; whatever happens, it does not stay behind.
class TemporaryOptionsFile
{
public:
    TemporaryOptionsFile()
        : m_path(printing::MakeTempFileName("KRV"))
    {
    }
    ~TemporaryOptionsFile()
    {
        // The error code overload keeps remove from throwing out of a destructor. A file that was
        // never written is no error either.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    // A copy would hold the same path, and whichever object died first would remove the file under
    // the other.
    TemporaryOptionsFile(const TemporaryOptionsFile &) = delete;
    TemporaryOptionsFile &operator=(const TemporaryOptionsFile &) = delete;

    const std::filesystem::path &path() const { return m_path; }

    void write(const std::string &bytes) const
    {
        std::ofstream file(m_path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the test because buffered bytes may reach the disk only now, and a full
        // disk would otherwise go unnoticed.
        file.close();
        if (!file)
            throw platform::FileError("Cannot write the options file " + files::displayName(m_path));
    }

private:
    std::filesystem::path m_path;
};

// Asked on a cursor of its own: the shared one cannot search while its row is in edit.
bool holdsEstimate(const db::Dataset &estimates, std::int32_t estimateId)
{
    ScopedTable probe(estimates.databaseName(), estimates.tableName());
    const bool found = probe.open().findKey({estimateId});
    probe.close();
    return found;
}

} // namespace

std::filesystem::path ClaimFolderPath()
{
    return files::toPath(core::GetClaimFolder());
}

db::Dataset &EstimateSelection::row(std::int32_t estimateId) const
{
    // Having the table object is not enough; it must also be open, since callers read fields from
    // it straight away.
    if (!core::EstimateTable || !core::EstimateTable->isActive())
        throw platform::DatabaseError(
            "The claim has no estimate table to print estimate " + std::to_string(estimateId) + " from");
    return *core::EstimateTable;
}

void EstimateSelection::settleEdit(std::int32_t estimateId)
{
    db::Dataset &estimate = row(estimateId);
    if (!estimate.isEditing())
        return;
    // Totals built here belong in the row; any other edit was nobody's to keep.
    if (m_totalsBuilt)
        requireSuccess(core::PostTableGuarded(&estimate, core::GeneralDatabaseException));
    else
        requireSuccess(core::CancelTableGuarded(&estimate, core::GeneralDatabaseException));
    // Cleared once the edit is settled. A flag left standing would make the next call post an edit
    // that holds no totals of ours.
    m_totalsBuilt = false;
}

void EstimateSelection::position(std::int32_t estimateId)
{
    db::Dataset &estimate = row(estimateId);
    // The table cannot search while a row is in edit; the row in edit may be this estimate's own.
    if (estimate.isEditing() && estimate.fieldByName("UniqueTransaction").asInteger() == estimateId)
        return;
    // A missing estimate must not leave the table on another row, which would be totalled and
    // printed as this one; nor may asking for it settle the edit of the row that stays.
    if (!holdsEstimate(estimate, estimateId))
        throw platform::DatabaseError(
            "Estimate " + std::to_string(estimateId) + " is not in " + estimate.tableName());
    settleEdit(estimateId);
    // The probe answered for its own cursor. Only this search moves the shared table, and it too
    // must succeed before anything is totalled.
    if (!estimate.findKey({estimateId}))
        throw platform::DatabaseError(
            "Estimate " + std::to_string(estimateId) + " is not in " + estimate.tableName());
}

void EstimateSelection::rebuildTotals(std::int32_t estimateId)
{
    db::Dataset &estimate = row(estimateId);
    // Read before the totals are built, so that only an edit already open at this point marks them
    // as something settleEdit has to post.
    const bool intoEdit = estimate.isEditing();
    // The old totals go first. Should building the new ones throw, no totals of another estimate
    // are left in the global.
    core::CurrentEstimateTotals.reset();
    core::CurrentEstimateTotals = core::TKRVEstimate::CreateCurrent(estimate);
    if (intoEdit)
        m_totalsBuilt = true;
}

void EstimateSelection::selectPriceDatabase(std::int32_t estimateId)
{
    // Without a registry there is nothing to select from, and the estimate is still printed with
    // the totals it has.
    if (!core::DBRegistry)
        return;
    db::Dataset &estimate = row(estimateId);
    core::DBRegistry->Select(
        estimate.fieldByName("DatabaseName").asString(), estimate.fieldByName("GMTName").asString());
}

void EstimateSelection::select(std::int32_t estimateId)
{
    // This has to come first: the two calls after it work on whatever row the table stands on, and
    // the key they are given does not move it.
    position(estimateId);
    rebuildTotals(estimateId);
    selectPriceDatabase(estimateId);
}

bool HasAdditionalItems(db::Dataset &estimateRow)
{
    // A non-zero sum on the estimate row settles the answer without opening the add-ons table.
    if (estimateRow.fieldByName("ADD_RCV").asFloat() != 0)
        return true;
    ScopedTable addons(estimateRow.databaseName(), "addons.db");
    addons.open();
    addons.filter(
        idFilter("EstimateID", estimateRow.fieldByName("UniqueTransaction").asInteger()) + " and (remprot = False)");
    const bool priced = !addons->isEmpty() && addons->fieldByName("RCV").asFloat() != 0;
    addons.close();
    return priced;
}

// Counts rows whatever their price, so the result can be above zero while HasAdditionalItems says
// false. No filter is set; the whole table is walked and each row tested for the estimate and for
// remprot.
int AdditionalItemCount(db::Dataset &estimateRow)
{
    ScopedTable addons(estimateRow.databaseName(), "Addons.db");
    db::Dataset &items = addons.open();
    const std::int32_t id = estimateRow.fieldByName("UniqueTransaction").asInteger();
    int count = 0;
    for (items.first(); !items.eof(); items.next()) {
        if (items.fieldByName("EstimateID").asInteger() == id && !items.fieldByName("remprot").asBoolean())
            ++count;
    }
    addons.close();
    return count;
}

AreaFacts FindAreaFacts(std::int32_t estimateId)
{
    AreaFacts facts;
    const auto walk = [&facts](db::Dataset &areas) {
        // The facts only ever turn from false to true, so the order of the rows does not matter
        // and no rows leave all three as they were.
        for (areas.first(); !areas.eof(); areas.next()) {
            facts.areas = true;
            if (areas.fieldByName("pic1").asInteger() != 0 || areas.fieldByName("pic2").asInteger() != 0)
                facts.pictures = true;
            if (areas.fieldByName("IsGroup").asBoolean())
                facts.groups = true;
        }
    };
    const std::string filter = idFilter("EstimateID", estimateId);
    if (core::AreaTable) {
        core::TAreaTable &areas = *core::AreaTable;
        // The shared table may be in use by someone else, so its index and row are noted before
        // the walk changes both.
        const std::string index = areas.indexName();
        const db::Bookmark position = areas.bookmark();
        requireSuccess(core::SetIndexNameGuarded(&areas, "UserOrder", core::GeneralDatabaseException));
        areas.setFilter(filter);
        areas.setFiltered(true);
        walk(areas);
        // The filter comes off before the bookmark is used, as the row to go back to may belong to
        // another estimate, which the filter hides.
        areas.setFiltered(false);
        requireSuccess(core::SetIndexNameGuarded(&areas, index, core::GeneralDatabaseException));
        if (position.isValid())
            areas.gotoBookmark(position);
        return facts;
    }
    ScopedTable areas(ClaimFolderPath(), "Areas.db");
    areas.open("UserOrder");
    walk(areas.filter(filter));
    areas.close();
    return facts;
}

void LoadDiagramList(db::Dataset &diagrams, const std::filesystem::path &folder, QComboBox &list)
{
    // The table is closed before its folder and name change, because an open dataset is still tied
    // to the old ones. It stays open afterwards for LoadDiagramChoice to search.
    if (diagrams.isActive())
        requireSuccess(core::CloseTableGuarded(&diagrams, core::GeneralDatabaseException));
    diagrams.setDatabaseName(folder);
    diagrams.setTableName("diags.db");
    requireSuccess(core::OpenTableGuarded(&diagrams, core::GeneralDatabaseException));
    diagrams.setFilter("UniqueTransaction > 0");
    diagrams.setFiltered(true);
    list.clear();
    // The blank entry comes first and carries EmptyDiagramCode, so that "no diagram" can be
    // chosen; ChosenDiagram turns it into -1.
    list.addItem(QString(), EmptyDiagramCode);
    for (diagrams.first(); !diagrams.eof(); diagrams.next()) {
        list.addItem(text::toQString(diagrams.fieldByName("Description").asString()),
            diagrams.fieldByName("UniqueTransaction").asInteger());
    }
    list.setCurrentIndex(0);
}

int ChosenDiagram(const QComboBox &list)
{
    const int code = list.currentData().toInt();
    // With no current entry, currentData is invalid and toInt gives 0, which could pass for a
    // code; hence the test of the index as well.
    return (list.currentIndex() < 0 || code == EmptyDiagramCode) ? -1 : code;
}

std::optional<int> LoadDiagramChoice(const files::IniText &options, std::string_view section,
    const QCheckBox &coverBlock, db::Dataset &diagrams, QComboBox &list)
{
    // The blank entry is chosen up front, so every early return below leaves the list showing no
    // diagram.
    list.setCurrentIndex(list.findData(EmptyDiagramCode));
    // A missing key reads as -1, the same value ChosenDiagram gives for no diagram.
    const int diagram = options.readInteger(section, "LUDiag", -1);
    if (!coverBlock.isChecked() || diagram < 0 || !diagrams.isActive())
        return std::nullopt;
    if (!diagrams.locate("UniqueTransaction", {diagram}))
        return std::nullopt;
    // MatchFixedString alone ignores case, so the case flag is needed to tell "Front" from
    // "front".
    const int entry = list.findText(
        text::toQString(diagrams.fieldByName("Description").asString()), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (entry < 0)
        return std::nullopt;
    list.setCurrentIndex(entry);
    return diagram;
}

void AuditPriceTable(const std::string &databaseName, const std::string &priceTableName)
{
    core::TKRVDBRegistry *registry = core::DBRegistry.get();
    if (!registry || !registry->Select(databaseName, priceTableName)) {
        dialogs::showMessage(dialogs::Style::Error, "Error", "DB/GPT Not Found, Audit Cancelled", dialogs::Buttons::Ok,
            dialogs::Button::Ok);
        return;
    }
    // The cost database is loaded again only when the one in memory is empty, has no header or
    // bears other names. The names are compared after Select, because the registry then holds the
    // pair that was asked for.
    const core::TDBHeader *loaded = core::CostOutline.Header();
    if (core::CostOutline.isEmpty() || !loaded || loaded->DatabaseName != registry->GetSelectedDbName()
        || loaded->PriceSetName != registry->GetSelectedGmtName())
        core::LoadCostDatabase(1);
}

int ShadePercent(const core::RadioGroup &shading)
{
    // A group with nothing chosen has index -1, which counts as 0 percent; item 3 gives 15.
    return std::max(shading.ItemIndex(), 0) * ShadingStep;
}

// The slot is the level itself, from 1 to GroupLevels, so the arrays need an entry at index
// GroupLevels and slot 0 is not handed out.
std::size_t GroupSlot(int level)
{
    // Deeper groups than the memory holds share its last level; a broken level 0 or below is level 1.
    return static_cast<std::size_t>(std::clamp(level, 1, GroupLevels));
}

void SetGroupNoteEdges(const report::Canvas &report, report::MemoBuffer &notes)
{
    notes.setPrintStart(report.marginLeft() + GroupNoteIndent);
    // The end is measured from the left edge of the page. A page 8.5 wide with margins of 0.5
    // gives a start of 0.7 and an end of 7.95.
    notes.setPrintEnd(report.pageWidth() - (report.marginRight() + GroupNoteRightGap));
}

void RememberGroup(const report::Canvas &report, db::Dataset &area, GroupNameSlots &names, GroupNoteSlots &notes,
    std::size_t nameLength)
{
    const std::size_t slot = GroupSlot(area.fieldByName("Level").asInteger());
    names[slot] = area.fieldByName("Description").asString().substr(0, nameLength);
    notes[slot] = report::MemoBuffer(area.fieldByName("notes").asText());
    // The line above replaced the whole buffer, edges included, so they are set again for each
    // group remembered.
    SetGroupNoteEdges(report, notes[slot]);
}

// Starts at the row the table stands on and stops on the target, leaving the table there. Groups
// passed on the way fill their slots, a later one replacing an earlier one of the same level, so
// the slots hold the names in force at the target. A target that is a group is remembered too.
// When the target is not found, the table ends at its end and the result keeps its default values.
GroupTarget WalkToGroupTarget(const report::Canvas &report, db::Dataset &areas, std::int32_t targetId,
    GroupNameSlots &names, GroupNoteSlots &notes, std::size_t nameLength)
{
    GroupTarget target;
    for (; !areas.eof(); areas.next()) {
        const bool isGroup = areas.fieldByName("IsGroup").asBoolean();
        if (isGroup)
            RememberGroup(report, areas, names, notes, nameLength);
        if (areas.fieldByName("UniqueTransaction").asInteger() == targetId) {
            if (isGroup) {
                target.isArea = false;
                target.level = areas.fieldByName("Level").asInteger();
            }
            break;
        }
    }
    return target;
}

bool BodyTables::openAreas(std::int32_t estimateId)
{
    const std::string filter = "EstimateID = " + std::to_string(estimateId);
    // Decides what restore does with the table: one created here is closed and destroyed, one that
    // was there gets its index and row back.
    m_createdAreaTable = !core::AreaTable;
    if (m_createdAreaTable) {
        core::AreaTable = std::make_unique<core::TAreaTable>();
        core::AreaTable->setDatabaseName(ClaimFolderPath());
        core::AreaTable->setTableName("Areas.db");
        core::AreaTable->setIndexName("UserOrder");
        core::AreaTable->setFilter(filter);
        core::AreaTable->setFiltered(true);
        requireSuccess(core::OpenTableGuarded(core::AreaTable.get(), core::GeneralDatabaseException));
    } else {
        core::TAreaTable &areas = *core::AreaTable;
        m_areaIndex = areas.indexName();
        // A bookmark is taken only from an open table; otherwise an empty one is stored, which
        // restore recognises by isValid.
        m_areaPosition = areas.isActive() ? areas.bookmark() : db::Bookmark();
        requireSuccess(core::SetIndexNameGuarded(&areas, "UserOrder", core::GeneralDatabaseException));
        areas.setFilter(filter);
        areas.setFiltered(true);
    }
    core::AreaTable->first();
    return !core::AreaTable->isEmpty();
}

void BodyTables::openRepairs(std::string_view index)
{
    if (!core::RepairsTable)
        core::RepairsTable = std::make_unique<db::Dataset>();
    db::Dataset &repairs = *core::RepairsTable;
    // What counts is whether the table was open, not whether the object existed. Restore closes a
    // table opened here but keeps the object for the next use.
    m_openedRepairsTable = !repairs.isActive();
    if (m_openedRepairsTable) {
        repairs.setDatabaseName(ClaimFolderPath());
        repairs.setTableName("repairs.db");
        repairs.setIndexName(index);
        requireSuccess(core::OpenTableGuarded(&repairs, core::GeneralDatabaseException));
        return;
    }
    m_repairsIndex = repairs.indexName();
    m_repairsPosition = repairs.bookmark();
    requireSuccess(core::SetIndexNameGuarded(&repairs, index, core::GeneralDatabaseException));
}

void BodyTables::openRoofs(db::Dataset &roofs)
{
    // Only the address is kept. The dataset belongs to the caller and must live until restore has
    // closed it.
    m_roofs = &roofs;
    roofs.setDatabaseName(ClaimFolderPath());
    roofs.setTableName("roofs.db");
    roofs.setIndexName("ByOrder");
    requireSuccess(core::OpenTableGuarded(&roofs, core::GeneralDatabaseException));
}

// Goes on after a failure so that one table's trouble does not leave the others changed; the
// result is true when any step failed. The |= matters, since || would skip the remaining calls
// after the first failure.
bool BodyTables::restore()
{
    bool failed = m_pictures.close();
    if (m_roofs && m_roofs->isActive())
        failed |= core::CloseTableGuarded(m_roofs, core::GeneralDatabaseException);
    if (core::RepairsTable && core::RepairsTable->isActive()) {
        db::Dataset &repairs = *core::RepairsTable;
        if (m_openedRepairsTable) {
            failed |= core::CloseTableGuarded(&repairs, core::GeneralDatabaseException);
            repairs.setIndexName("");
        } else {
            // The range is lifted before the index changes, because it is set in terms of the
            // current index and could hide the row the bookmark leads to.
            repairs.cancelRange();
            failed |= core::SetIndexNameGuarded(&repairs, m_repairsIndex, core::GeneralDatabaseException);
            if (m_repairsPosition.isValid())
                repairs.gotoBookmark(m_repairsPosition);
        }
    }
    if (core::AreaTable) {
        core::TAreaTable &areas = *core::AreaTable;
        // Unfiltered first, since the bookmarked row may be one of another estimate.
        areas.setFiltered(false);
        areas.setFilter("");
        if (m_createdAreaTable) {
            if (areas.isActive())
                failed |= core::CloseTableGuarded(&areas, core::GeneralDatabaseException);
            core::AreaTable.reset();
        } else if (areas.isActive()) {
            failed |= core::SetIndexNameGuarded(&areas, m_areaIndex, core::GeneralDatabaseException);
            if (m_areaPosition.isValid())
                areas.gotoBookmark(m_areaPosition);
        }
    }
    m_createdAreaTable = false;
    m_openedRepairsTable = false;
    // Forgotten here so that a later restore does not reach for a dataset its caller may have
    // destroyed.
    m_roofs = nullptr;
    return failed;
}

void WriteOptionsText(const files::IniText &options, db::Field blobField)
{
    const TemporaryOptionsFile file;
    file.write(options.bytes());
    // The loader takes a path, not bytes. The file has to outlast this call, and goes when the
    // function ends.
    core::LoadBlobFromTempFile(file.path(), blobField);
}

files::IniText ReadOptionsText(db::Field blobField)
{
    const TemporaryOptionsFile file;
    file.write(blobField.asBytes());
    // The text is read into the returned value before the file object is destroyed, so the result
    // does not need the file.
    return files::IniFile(file.path()).read();
}

const char *CheckText(bool checked)
{
    return checked ? "1" : "0";
}

bool ReadCheck(const files::IniText &options, std::string_view section, std::string_view key, bool defaultValue)
{
    // Other programs of the product write "1" or "0"; "true" or "-1" is no check mark of theirs.
    return options.readString(section, key, CheckText(defaultValue)) == "1";
}

// Decides whether a row that needs so many lines goes on this page. With 5 needed and 3 left, a
// page that already has rows is filled up and the row deferred. On a page without rows the row
// stays, as deferring it would gain nothing, and its note is cut by the missing 2 lines, say from
// 6 to 4.
bool FitRowOrDefer(report::Canvas &report, bool rowsOnPage, std::uint8_t &deferred, int &noteLines, int needed)
{
    // Cleared on every call, so a deferral of an earlier row does not carry over to this one.
    deferred = 0;
    const int left = report.linesLeft();
    if (left >= needed)
        return true;
    if (rowsOnPage) {
        // The page's last row keeps its descenders clear of the rule, as a heading row does.
        report.closeTabBoxesBelowText(report::RuledRowRoom);
        // Uses up the page, so that whatever is printed next finds no line left on it.
        while (report.linesLeft() > 0)
            report.newLine();
        deferred = 1;
        return false;
    }
    noteLines -= needed - left;
    return true;
}

int ContentsDetailLineCount(db::Dataset &row)
{
    const auto filled = [&row](const char *name) { return !row.fieldByName(name).asString().empty(); };
    int count = 0;
    for (const char *name : {"Make", "Model", "Serial", "Source"})
        count += filled(name) ? 1 : 0;
    if (row.fieldByName("IsDTI").asBoolean()) {
        count += filled("Year") ? 1 : 0;
        // Either original value costs one line beyond its own, shared when both are filled. A DTI
        // row with Make, Year and OrigModel counts 1 + 1 + 1 + 1 = 4.
        count += filled("OrigModel") || filled("OrigYear") ? 1 : 0;
        count += filled("OrigModel") ? 1 : 0;
        count += filled("OrigYear") ? 1 : 0;
    }
    return count;
}

SectionDimensions ReadSectionDimensions(db::Dataset &roofs)
{
    SectionDimensions section;
    section.type = roofs.fieldByName("SectionType").asInteger();
    // The fields are numbered from 1 and the array from 0, so M1 lands in m[0]. The texts built
    // from a section rely on this shift.
    for (std::size_t i = 0; i < section.m.size(); ++i)
        section.m[i] = roofs.fieldByName("M" + std::to_string(i + 1)).asFloat();
    section.isVaulted = roofs.fieldByName("IsVaulted").asBoolean();
    section.wallSquareFeet = roofs.fieldByName("WallSQFT").asFloat();
    section.roofingSquares = roofs.fieldByName("RoofingSquares").asFloat();
    return section;
}

} // namespace estimate
