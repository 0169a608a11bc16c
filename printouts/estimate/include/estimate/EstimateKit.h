// What the estimate print forms share, the insurer's and the contractor's: choosing the estimate
// row with its totals and price database, the facts the options are prepared from, the diagram
// list, the price audit, the shared group memory of the area walk, the guard of the tables the body
// borrows, and the transport of the stored options. The forms differ in what they print; these
// steps they take alike, so a mend made here holds for both.
#pragma once

#include <core/GuardedTables.h>
#include <db/Dataset.h>
#include <files/IniFile.h>
#include <report/MemoBuffer.h>
#include <report/Values.h>
#include <text/Errors.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QImage;

namespace core {
class RadioGroup;
}

namespace report {
class Canvas;
}

namespace estimate {

// A guarded step has shown its box when it fails; the form then stops with its cause as the error.
inline void requireSuccess(bool failed)
{
    if (failed)
        core::RaiseGuardedFailure();
}

// Closed (guarded) when it goes out of scope, also on an error path.
class ScopedTable
{
public:
    ScopedTable(const std::filesystem::path &folder, std::string_view tableName)
    {
        m_table.setDatabaseName(folder);
        m_table.setTableName(tableName);
    }
    ~ScopedTable()
    {
        if (m_table.isActive())
            core::CloseTableGuarded(&m_table, core::GeneralDatabaseException);
    }
    ScopedTable(const ScopedTable &) = delete;
    ScopedTable &operator=(const ScopedTable &) = delete;

    db::Dataset &open(std::string_view indexName = {})
    {
        if (!indexName.empty())
            m_table.setIndexName(indexName);
        requireSuccess(core::OpenTableGuarded(&m_table, core::GeneralDatabaseException));
        return m_table;
    }
    // The rows the filter keeps, the cursor on the first of them.
    db::Dataset &filter(std::string_view expression)
    {
        m_table.setFilter(expression);
        m_table.setFiltered(true);
        m_table.first();
        return m_table;
    }
    void close() { requireSuccess(core::CloseTableGuarded(&m_table, core::GeneralDatabaseException)); }
    db::Dataset &operator*() { return m_table; }
    db::Dataset *operator->() { return &m_table; }

private:
    db::Dataset m_table;
};

// The claim folder of the open claim, where every estimate table lives.
std::filesystem::path ClaimFolderPath();

// The shared estimate row (core::EstimateTable) a form prints, with its totals
// (core::CurrentEstimateTotals) and its price database (core::DBRegistry). One per form: it
// remembers whether the totals it built wait in the row's edit.
class EstimateSelection
{
public:
    // Raises platform::DatabaseError naming the estimate when the claim has no estimate table.
    db::Dataset &row(std::int32_t estimateId) const;
    // Moves the row onto the estimate. A row held in edit is first posted (when it holds totals
    // built here) or cancelled; the row of this estimate in edit stays as it is. An estimate the
    // table does not hold raises platform::DatabaseError naming it, the table left where it was.
    void position(std::int32_t estimateId);
    // New totals for the current row (creating them writes the row's totals).
    void rebuildTotals(std::int32_t estimateId);
    void selectPriceDatabase(std::int32_t estimateId);
    // The three above, the preparation's and each report run's first step.
    void select(std::int32_t estimateId);
    // Posts the edit of the row when it holds the totals built here, else cancels it.
    void settleEdit(std::int32_t estimateId);
    // After a failed preparation cancelled the row's edit.
    void forgetTotals() { m_totalsBuilt = false; }

private:
    bool m_totalsBuilt = false;
};

// The estimate of the row has additional (not removal-protection) items with a price: its ADD_RCV,
// else the first such add-on row's RCV. Only that first row counts.
bool HasAdditionalItems(db::Dataset &estimateRow);
// How many additional (not removal-protection) items Addons.db holds for the estimate of the row,
// priced or not.
int AdditionalItemCount(db::Dataset &estimateRow);

// What the estimate's areas hold, walked in UserOrder. The shared AreaTable is used when it exists
// and given back its filter, index and position; otherwise Areas.db is opened for the walk.
struct AreaFacts
{
    bool areas = false;
    bool pictures = false;
    bool groups = false;
};
AreaFacts FindAreaFacts(std::int32_t estimateId);

// The diagram list of the cover page: an empty first entry (none) and the diagrams of diags.db in
// the folder, each with its UniqueTransaction as data; the empty entry selected. The table stays
// open on the diagrams for the caller.
inline constexpr int EmptyDiagramCode = 99999;
void LoadDiagramList(db::Dataset &diagrams, const std::filesystem::path &folder, QComboBox &list);
// The diagram of the list's current entry, or -1 for none.
int ChosenDiagram(const QComboBox &list);
// The list set to its empty entry, then to the diagram the stored options chose ("LUDiag" of the
// section) when the cover block that shows it is checked and diags.db still holds it under a
// description the list has. Returns the diagram chosen again.
std::optional<int> LoadDiagramChoice(const files::IniText &options, std::string_view section,
    const QCheckBox &coverBlock, db::Dataset &diagrams, QComboBox &list);

// Selects the price database and price table to compare with and loads their items, unless the
// loaded cost list came from that same pair. No such pair: the error box "DB/GPT Not Found, Audit
// Cancelled" and no loading.
void AuditPriceTable(const std::string &databaseName, const std::string &priceTableName);

// Header Shading index times 5 percent; 0 when no entry is chosen.
int ShadePercent(const core::RadioGroup &shading);

// The enclosing groups' names and notes at each area level, 1 to 15. A level outside uses 1 or 15.
inline constexpr int GroupLevels = 15;
using GroupNameSlots = std::array<std::string, GroupLevels + 1>;
using GroupNoteSlots = std::array<report::MemoBuffer, GroupLevels + 1>;
std::size_t GroupSlot(int level);
// Group notes print from 0.2 in right of the left margin to 0.05 in short of the right margin.
void SetGroupNoteEdges(const report::Canvas &report, report::MemoBuffer &notes);
// Keeps the group row's description (cut to nameLength) and notes at its level.
void RememberGroup(const report::Canvas &report, db::Dataset &area, GroupNameSlots &names, GroupNoteSlots &notes,
    std::size_t nameLength);

// Group mode: from the current area row, the groups passed on the way to the target are
// remembered; the walk stops on the target (or at the end).
struct GroupTarget
{
    bool isArea = true;
    int level = 0;
};
GroupTarget WalkToGroupTarget(const report::Canvas &report, db::Dataset &areas, std::int32_t targetId,
    GroupNameSlots &names, GroupNoteSlots &notes, std::size_t nameLength);

struct PictureBox;

// The area pictures of one print: Image.db of the area table's folder, opened at the first picture
// asked for and read once into the places of its rows, so that each area looks its pictures up
// instead of opening the table again. An area without pictures leaves it closed (a claim may have
// no Image.db at all). The forms' area headers and the picture band below them read it.
class AreaPictures
{
public:
    AreaPictures() = default;
    AreaPictures(const AreaPictures &) = delete;
    AreaPictures &operator=(const AreaPictures &) = delete;

    // Image.db has a row with that UniqueTransaction; an id of 0 or less is no picture.
    [[nodiscard]] bool FindAreaPicture(std::int32_t id);
    // The area row's pic1 or pic2 is found.
    [[nodiscard]] bool HasAreaPicture(db::Dataset &area);
    // The band at the print position, which it leaves on the line below the box.
    void PrintPictureBand(report::Canvas &report, db::Dataset &area, const PictureBox &box);
    // Draws the picture at its proportions, as large as the rectangle holds it from its top left,
    // and its comment beside the rectangle; returns the picture's title,
    // empty when Image.db has no such row.
    std::string PrintAreaPicture(
        report::Canvas &report, std::int32_t id, double left, double top, double right, double bottom);
    // Gives the table up; the next picture asked for reads it again. True when a guarded step
    // failed (its box has been shown).
    [[nodiscard]] bool close();

private:
    db::Dataset &rows();

    std::optional<ScopedTable> m_images;
    std::map<std::int32_t, db::Bookmark> m_places;
};

// The tables the body borrows: the shared AreaTable filtered on the estimate (made here when
// absent), the shared RepairsTable on the line-item index (opened here when closed), the form's
// roofs table and the area pictures. restore() gives each back as it was found, whatever happened
// in between.
class BodyTables
{
public:
    BodyTables() = default;
    BodyTables(const BodyTables &) = delete;
    BodyTables &operator=(const BodyTables &) = delete;

    // Returns whether the estimate has areas; the cursor is on the first.
    bool openAreas(std::int32_t estimateId);
    void openRepairs(std::string_view index);
    void openRoofs(db::Dataset &roofs);
    AreaPictures &pictures() { return m_pictures; }
    // True when a guarded step failed (its box has been shown).
    [[nodiscard]] bool restore();

private:
    bool m_createdAreaTable = false;
    std::string m_areaIndex;
    db::Bookmark m_areaPosition;
    bool m_openedRepairsTable = false;
    std::string m_repairsIndex;
    db::Bookmark m_repairsPosition;
    db::Dataset *m_roofs = nullptr;
    AreaPictures m_pictures;
};

// The sign-off box from the current row: six cells across the printable width (they stay the
// report's cells), the user's "SOff-Memo1" to "SOff-Memo4" over a shaded frame when any is set,
// the "SOff-Addr" party of the claim's phone book and the "SOff-Line1" to "SOff-Line3" signature
// lines. The print position ends inside the box, two rows below its top.
struct SignOffVariant
{
    // Whose name the party row shows: the company for every party but the adjuster, or the
    // person's name for every party but the adjusting company.
    enum class NameRule { CompanyUnlessAdjuster, PersonUnlessAdjustingCompany };
    // The phone alone, or "Phone: " and "Fax:     " rows (the city row printed even for no party).
    enum class ContactRows { Phone, Labelled };

    std::string fontName = "Arial"; // of the captions, and of the party rows when partySize is set
    double partySize = 0; // points; 0 leaves the party rows in the caller's font
    int shade = 0; // percent, of the memo frame
    NameRule nameRule = NameRule::CompanyUnlessAdjuster;
    ContactRows contactRows = ContactRows::Phone;
};
void PrintSignatureBlock(report::Canvas &report, const SignOffVariant &variant);

// The picture stretched into the box with its top-left corner at (x, y): both sizes positive fill
// the box; no height takes it from the width; no width takes it from the height, the height cut
// by 0.01 in until the width is at most 6 in. A picture without pixels draws nothing.
void PrintBitmapFitted(report::Canvas &report, const QImage &bitmap, double x, double y, double width, double height);

// The cover page both estimate printouts open with: the estimate's title, then framed blocks
// stacked down the page under title bars, the first of them the building information with its
// diagram beside it, and the comments taking what the fixed blocks leave. The printouts choose
// the blocks between; these are the steps they take alike.
inline constexpr double CoverTitleStrip = 0.4; // inches from the top margin to the first block
inline constexpr double CoverTitleBar = 0.26;
inline constexpr double CoverInformationHeight = 2.85;
inline constexpr double CoverSectionTitleSize = 16; // points
inline constexpr double CoverContentSize = 10;
inline constexpr double CoverSmallSize = 8;

struct CoverBlock
{
    std::string title;
    double height = 0; // inches; a block of no positive height is not drawn
    // The building information: a line between its rows and its diagram.
    bool divided = false;
};

struct CoverFrameStyle
{
    // Where a block's title sits on its bar's lower edge, 0.01 in above it: its baseline, or
    // the lowest point of its letters.
    enum class TitlePlacement { Baseline, Descent };

    int shade = 0; // percent of grey in the title bars
    TitlePlacement titlePlacement = TitlePlacement::Baseline;
};

// Keeps the canvas's font of its making and puts it back when it goes, on every path.
class FontKeeper
{
public:
    explicit FontKeeper(report::Canvas &report);
    ~FontKeeper();
    FontKeeper(const FontKeeper &) = delete;
    FontKeeper &operator=(const FontKeeper &) = delete;

private:
    report::Canvas &m_report;
};

// The font by name and size, in regular weight unless bold is asked for.
void SetCoverFont(report::Canvas &report, const std::string &fontName, double size);
void SetCoverBoldFont(report::Canvas &report, const std::string &fontName, double size);
// The upper-cased description at 20 pt bold, centred on the page 0.15 in below the top margin.
void PrintCoverTitle(report::Canvas &report, const std::string &fontName, const std::string &description);
// The blocks' frames and title bars, in the current font, from the title strip down.
void PrintCoverFrames(report::Canvas &report, const std::vector<CoverBlock> &blocks, const CoverFrameStyle &style);

// The baselines of a block's rows, the first under its title bar, in the current font.
class CoverRows
{
public:
    CoverRows(const report::Canvas &report, double blockTop, double gap);
    double baseline() const { return m_baseline; }
    void next();

private:
    const report::Canvas &m_report;
    double m_gap;
    double m_baseline;
};
inline constexpr double CoverRowGap = 0.07; // inches between rows, beyond the font's height
inline constexpr double CoverSmallRowGap = 0.05;

// The building fields the row fills, one row each, in the left half of the block.
void PrintBuildingInformationRows(report::Canvas &report, db::Dataset &estimateRow, double blockTop);
// The right half of the building information block (always the first block): the chosen
// diagram of `diagrams` (the claim's diags.db, -1 chooses none) fitted into its box, a picture
// from its top-left corner, a sketch in a square through the diagram form; a dot grid for a hand
// sketch when none is found.
void PrintCoverDiagram(report::Canvas &report, db::Dataset &diagrams, std::int32_t diagramId, double blockTop);

struct CoverComments
{
    std::string fontName;
    double printEnd = 0; // where the lines end, inches from the page's left edge
    // Shown when the notes outrun the block even at 8 pt; empty cuts them without a word.
    std::string overflowWarning;
};
// The notes word-wrapped in the block at 10 pt, at 8 pt when they do not fit, cut to the whole
// lines that fit. The font is given back as it was, also when printing fails.
void PrintCoverComments(
    report::Canvas &report, const std::string &notes, double blockTop, double blockHeight, const CoverComments &style);
// A block checked on the form that the blocks above and below it leave no room on the cover
// prints nothing: one stderr line says so, naming the estimate's row and the block, as other text
// cut from a page is named.
void ReportCoverBlockWithoutRoom(db::Dataset &estimateRow, const std::string &block);

// The area picture band below an area's header: a box 1.7 in high, the picture of pic1 in the
// first third and that of pic2 from half the second third, each with its bold title above it and
// its comment (7 pt, line breaks taken out, whole lines of 1.45 in) in the half third beside it.
// The forms draw the box differently; the rest is the same.
struct PictureBox
{
    // From the left margin, else from the current print position.
    bool fromMargin = false;
    // The box's pen and fill; unset draws with the ones the canvas holds.
    std::optional<report::Pen> pen;
    std::optional<report::Brush> fill;
};
// The lines the band takes in the header's page-fit count.
int PictureBandLines(double lineHeight);

// The left and right edge of a cell of a tab set, inches: the cells follow one another from
// sectionLeft unless a cell has a position of its own.
struct CellEdges
{
    double left = 0;
    double right = 0;
};
CellEdges CellEdgesOf(const report::TabSet &tabs, double sectionLeft, int index);
// The part of a cell its text takes: the cell less its text margin on either side. A memo set to
// these edges keeps off the cell's lines as the cell's own text does.
CellEdges CellTextEdgesOf(const report::TabSet &tabs, double sectionLeft, int index);

// The end of a line item's description: the lines its memo has left after the row's first, or the
// row's new line when the first line was all of it.
void FinishDescription(report::Canvas &report, report::MemoBuffer &description);

// What an area row stands for, which decides its measure rows.
enum class AreaKindOfRow { Room, Roof, Elevation };
// A roof row (IsRoof) is an elevation when IsElevation says so too; every other row is a room.
AreaKindOfRow AreaKindOf(db::Dataset &area);
// A thin row of the header's four boxes at `size` points in the printout's font.
void PrintSpacerLine(report::Canvas &report, const std::string &fontName, double size);

// A total page's edges and shade as they stood before its head (the head's new page may set other
// margins), and whether the estimate is of contents: what each step of the page prints on.
struct TotalPageFrame
{
    double left = 0;
    double width = 0;
    int shade = 0;
    bool contents = false;
};

// Holds a form's row flag (a deducted row's parentheses, blanks for zero amounts) at a value for the
// rows printed while it lives, and gives back what the flag held when it goes, also when an
// exception passes: a row that failed half-way must not leave a later block's rows printed as it.
class RowFlagScope
{
public:
    explicit RowFlagScope(std::uint8_t &flag, std::uint8_t value = 1)
        : m_flag(flag)
        , m_previous(flag)
    {
        m_flag = value;
    }
    ~RowFlagScope() { m_flag = m_previous; }
    RowFlagScope(const RowFlagScope &) = delete;
    RowFlagScope &operator=(const RowFlagScope &) = delete;

private:
    std::uint8_t &m_flag;
    std::uint8_t m_previous;
};

// The line-item fit rule of the estimate printouts. A row that does not fit after other rows of the
// page closes the page's boxes and runs the page out: it is deferred (`deferred` 1, false returned).
// The first row of a page prints whatever its size, `noteLines` giving up the lines the row lacks.
bool FitRowOrDefer(report::Canvas &report, bool rowsOnPage, std::uint8_t &deferred, int &noteLines, int needed);
// The detail rows a contents line item prints below its description: one for each of make, model,
// serial number and source that is filled, and for a DTI item its year and original model and year.
int ContentsDetailLineCount(db::Dataset &row);
// The area's measure rows between two spacer rows: "Total Squares:" for a roof, "Total Wall SQFT:"
// for an elevation, the perimeter, floor, wall and ceiling figures for a room (the caller's tab
// sets 7 and 9); nothing when the area has no such measure.
void PrintMeasureRows(report::Canvas &report, db::Dataset &area, AreaKindOfRow kind, const std::string &spacerFont);
// "Total Squares:" figure: the squares with their waste, rounded, right-aligned in ten characters.
std::string SquaresWithWasteText(double squares, double wastePercent);

// The stored options travel as ini text through a temporary file with the prefix "KRV", deleted
// on every path. Check boxes are "1" or "0"; only "1" reads as checked.
void WriteOptionsText(const files::IniText &options, db::Field blobField);
files::IniText ReadOptionsText(db::Field blobField);
const char *CheckText(bool checked);
bool ReadCheck(const files::IniText &options, std::string_view section, std::string_view key, bool defaultValue);

} // namespace estimate
