/*
 * Opens and closes the claim's history table, writes its rows, turns action numbers into text,
 * loads the company logo and recomputes valuation figures. OpenHistoryTable fills the shared
 * HistoryTableHolder after making the table from its template where the claim lacks one, and
 * CloseHistoryTable empties it. WriteHistoryRecord works on the dataset its caller hands over,
 * which must already be open. The guarded table steps return true on failure, and raiseReported
 * then passes the failure on to the caller. The logo and valuation functions do not touch the
 * history table.
 */
#include "core/History.h"

#include "ReportedFailure.h"
#include "core/ClaimTables.h"
#include "core/EmptyTemplates.h"
#include "core/GuardedTables.h"
#include "core/Misc_Funcs.h"
#include "core/ProgInfo.h"

#include <dialogs/MessageBox.h>
#include <files/Paths.h>
#include <files/SharedFile.h>
#include <text/Errors.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace core {

// Set only once a table has opened; a failed open leaves the earlier content as it was.
std::unique_ptr<db::Dataset> HistoryTableHolder;

namespace {

// The position is the action number: 0 is "Claim Created" and 31 is "Other". Moving an entry would
// give another text to numbers already stored in HAction.
constexpr std::array<std::string_view, 32> HistoryActions = {
    "Claim Created",
    "Building Estimate Created",
    "APS Estimate Created",
    "Contents Estimate Created",
    "ALE Estimate Created",
    "Claim Closed",
    "Building Supplement Created",
    "APS Supplement Created",
    "Contents Supplement Created",
    "ALE Supplement Created",
    "Building Estimate Locked",
    "APS Estimate Locked",
    "Contents Estimate Locked",
    "ALE Estimate Locked",
    "Building Estimate Closed",
    "APS Estimate Closed",
    "Contents Estimate Closed",
    "ALE Estimate Closed",
    "Building Supplement Locked",
    "APS Supplement Locked",
    "Contents Supplement Locked",
    "Building Supplement Closed",
    "APS Supplement Closed",
    "Contents Supplement Closed",
    "Building Area Created",
    "Contents Area Created",
    "APS Area Created",
    "Building First Repair Created",
    "Contents First Repair Created",
    "APS First Repair Create",
    "Note",
    "Other",
};

constexpr std::string_view LogoFileName = "CL.dat";
// The valuation fields come in this many numbered sets, such as VCost1 to VCost3.
constexpr int ValuationLines = 3;

// Far above any logo: the print screen stores none of more than 300 x 300 pixels (360 kB in 32-bit
// colour), and a file that never ends would never be loaded.
constexpr std::size_t LogoFileLimit = 16 * 1024 * 1024; // bytes

// The logo file's bytes in the folder; none when the folder names none or holds no logo. A logo
// lies in a folder other users share: a link, pipe or device in its place raises
// platform::FileError, as an unreadable file does.
std::optional<std::string> logoBytesIn(const std::string &folder)
{
    if (folder.empty())
        return std::nullopt;
    return files::readSharedFile(files::resolvePath(files::toPath(folder), LogoFileName), LogoFileLimit, "a logo");
}

// The claim's own logo, which the print screen stores in the claim folder, wins over the
// company-wide one in the graphics folder.
std::optional<std::string> logoBytes()
{
    // A claim logo that is there but cannot be read raises here, so the graphics folder is not
    // tried in its place.
    if (auto claimLogo = logoBytesIn(GetClaimFolder()))
        return claimLogo;
    return logoBytesIn(GraphicsFolder);
}

std::optional<QImage> readBitmap(const std::string &bytes)
{
    QImage image;
    // Only BMP data is accepted, whatever the file's name. The cast to int holds because
    // LogoFileLimit is far below the largest int.
    if (!image.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()), "BMP"))
        return std::nullopt;
    return image;
}

// Builds the field name for one valuation line: "VCost" and 2 give "VCost2".
std::string numbered(std::string_view name, int line)
{
    return std::string(name) + std::to_string(line);
}

} // namespace

void OpenHistoryTable()
{
    const std::string folder = GetClaimFolder();
    if (folder.empty())
        throw platform::DatabaseError("history.db: no claim is open");
    // Must come before the open, as this is what puts a history.db into a claim that has none. A
    // table already there is kept.
    CopyEmptyClaimComponent(folder, "history.*");
    auto table = std::make_unique<db::Dataset>();
    table->setDatabaseName(files::toPath(folder));
    table->setTableName("history.db");
    if (OpenTableGuarded(table.get(), GeneralDatabaseException))
        raiseReported();
    HistoryTableHolder = std::move(table);
}

void CloseHistoryTable()
{
    CloseTableGuarded(HistoryTableHolder.get(), GeneralDatabaseException);
    // The holder is emptied whatever the guarded close returned.
    HistoryTableHolder.reset();
}

// The view points into the constant table and stays valid for the whole run. A number outside 0 to
// 31 gives an empty view.
std::string_view HistoryActionText(int action)
{
    if (action < 0 || action >= static_cast<int>(HistoryActions.size()))
        return {};
    return HistoryActions[static_cast<std::size_t>(action)];
}

// Keeps one row for each pair of HType and UID. The first call appends it with its stamp,
// description and program version; a later call with the same pair changes AddDescription alone,
// and its HDescription is not used.
void WriteHistoryRecord(
    db::Dataset *holder, int HType, int UID, std::string_view HDescription, std::string_view AddDescription)
{
    if (!holder || !holder->isActive())
        throw platform::DatabaseError("history.db is not open: the history row cannot be written");
    if (holder->locate("Htype;UID", {HType, UID})) {
        if (EditTableGuarded(holder, GeneralDatabaseException))
            raiseReported();
    } else {
        if (AppendTableGuarded(holder, GeneralDatabaseException))
            raiseReported();
        holder->fieldByName("HStamp").setAsDateTime(text::Now());
        holder->fieldByName("HDate").setAsDateTime(text::Now());
        holder->fieldByName("HTime").setAsDateTime(text::Now());
        holder->fieldByName("HAction").setAsInteger(OtherHistoryAction);
        holder->fieldByName("HDescription").setAsString(HDescription);
        holder->fieldByName("MajorVer").setAsInteger(GetMajorVersion());
        holder->fieldByName("MinorVer").setAsInteger(GetMinorVersion());
        holder->fieldByName("SP").setAsInteger(GetServicePack());
        holder->fieldByName("HType").setAsInteger(HType);
        holder->fieldByName("UID").setAsInteger(UID);
    }
    // Reached in edit or append state by either branch, so one post below serves both.
    holder->fieldByName("AddDescription").setAsString(AddDescription);
    if (PostTableGuarded(holder, GeneralDatabaseException))
        raiseReported();
}

// No logo in either folder is normal and passes silently. A logo that cannot be read or decoded
// brings up the message, and CompanyLogo then keeps its former value.
void LoadCompanyLogo()
{
    try {
        const std::optional<std::string> bytes = logoBytes();
        if (!bytes)
            return;
        if (std::optional<QImage> logo = readBitmap(*bytes)) {
            CompanyLogo = std::move(logo);
            return;
        }
    } catch (const platform::FileError &) {
        // Said as a logo that cannot be loaded is.
    }
    dialogs::showMessage(
        dialogs::Style::Error, "Error", "Could not load Company Logo", dialogs::Buttons::Ok, dialogs::Button::Ok);
}

void RecalculateValuationRow(db::Dataset &row)
{
    if (!row.isActive())
        return;
    // The economic age wins over the actual age unless it is 0. Either one counts as a percentage:
    // 20 gives a depreciation factor of 0.2.
    const double economicAge = row.fieldByName("EconomicAge").asFloat();
    const double depreciation = (economicAge != 0 ? economicAge : row.fieldByName("Age").asFloat()) / 100;
    if (!row.isEditing())
        row.edit();
    for (int line = 1; line <= ValuationLines; ++line) {
        // A line without its VUser flag is not recomputed, but its stored figures still enter the
        // sums below.
        if (!row.fieldByName(numbered("VUser", line)).asBoolean())
            continue;
        db::Field total = row.fieldByName(numbered("VTotal", line));
        total.setAsFloat(RoundDecimals(2,
            row.fieldByName(numbered("VCost", line)).asFloat() * row.fieldByName(numbered("VSQFT", line)).asFloat()));
        db::Field lineDepreciation = row.fieldByName(numbered("VDep", line));
        // A depreciation the user typed in is kept; only a missing one is computed.
        if (lineDepreciation.asFloat() == 0)
            lineDepreciation.setAsFloat(RoundDecimals(2, total.asFloat() * depreciation));
    }
    // Summed in a second pass from the fields, so lines computed above and lines left alone count
    // alike.
    double replacementCost = 0;
    double depreciationTotal = 0;
    for (int line = 1; line <= ValuationLines; ++line) {
        replacementCost += row.fieldByName(numbered("VTotal", line)).asFloat();
        depreciationTotal += row.fieldByName(numbered("VDep", line)).asFloat();
    }
    row.fieldByName("VRCV").setAsFloat(replacementCost);
    row.fieldByName("VDEP").setAsFloat(depreciationTotal);
    row.fieldByName("VACV").setAsFloat(replacementCost - depreciationTotal);
}

bool IsWindows9x()
{
    return false;
}

} // namespace core
