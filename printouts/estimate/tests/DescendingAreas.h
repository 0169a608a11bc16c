// An estimate of a test claim grown by 40 rooms named as users name rooms, with descenders ("Upper
// Gallery Dining Room 7"), so that every kind of row an estimate printout has holds a "g", "p",
// "q" or "y" and its appendices run over several pages: four wings of groups two levels deep (the
// first wing's with notes), each room with measures and a main section, every fourth room with
// notes and every fourth with a closet and its opening, two line items a room (one of two lines
// with notes, both with depreciation and an age; one of a trade the estimate excludes from overhead
// and profit), and two of the rooms roofs of some squares. The estimate printout's tests and the
// contractor's both print it.
#pragma once

#include <db/Dataset.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace descendingareas {

inline constexpr int RoomCount = 40;
inline constexpr int RoomsPerWing = 10;

namespace detail {

inline const char *const RoomNames[] = {
    "Upper Gallery Dining Room", "Guest Bedroom Closet", "Laundry and Pantry", "Playroom Hallway", "Spare Bedroom Gym"};

inline db::Dataset openTable(const std::filesystem::path &claimFolder, const char *name)
{
    db::Dataset table;
    table.setDatabaseName(claimFolder);
    table.setTableName(name);
    table.open();
    return table;
}

// Where the estimate's next area goes in its tree: areas name their group by its position among
// the estimate's areas.
inline int areaCount(const std::filesystem::path &claimFolder, int estimateId)
{
    db::Dataset areas = openTable(claimFolder, "Areas.db");
    int count = 0;
    for (areas.first(); !areas.eof(); areas.next())
        count += areas.fieldByName("EstimateID").asInteger() == estimateId ? 1 : 0;
    return count;
}

struct Grower
{
    std::filesystem::path folder;
    int estimate = 0;
    bool contents = false;
    int position = 0; // of the last area appended among the estimate's areas
    int nextId = 0;
    double amountScale = 1; // of the line items' amounts: negative for a credit

    int appendArea(const std::string &name, int level, int parentPosition, bool isGroup, int number)
    {
        db::Dataset areas = openTable(folder, "Areas.db");
        areas.append();
        const int id = ++nextId;
        areas.fieldByName("UniqueTransaction").setAsInteger(id);
        areas.fieldByName("EstimateID").setAsInteger(estimate);
        areas.fieldByName("ParentID").setAsInteger(parentPosition);
        areas.fieldByName("Level").setAsInteger(level);
        areas.fieldByName("description").setAsString(name);
        areas.fieldByName("IsGroup").setAsBoolean(isGroup);
        // Notes on the first wing's groups and every fourth room: every block of the area dimension
        // summary prints its group path, and more notes would only lengthen the pages to check.
        if (isGroup ? number == 1 : number % 4 == 1)
            areas.fieldByName("notes").setAsString(isGroup ? "Flooring replaced by the property manager in spring;"
                                                             " joists sagging slightly."
                                                           : "Damp patches along the skirting; paint peeling by"
                                                             " the doorway.");
        if (!isGroup) {
            const bool roof = !contents && number % 20 == 0;
            areas.fieldByName("IsRoof").setAsBoolean(roof);
            if (roof) {
                areas.fieldByName("RoofingSquares").setAsFloat(25);
                areas.fieldByName("RoofingWaste").setAsFloat(10);
            } else {
                areas.fieldByName("FloorSQFT").setAsFloat(144 + number);
                areas.fieldByName("CeilingSQFT").setAsFloat(144 + number);
                areas.fieldByName("WallSQFT").setAsFloat(384 + number);
                areas.fieldByName("LowerPerimeter").setAsFloat(48);
                areas.fieldByName("UpperPerimeter").setAsFloat(48);
            }
        }
        areas.post();
        areas.close();
        ++position;
        return position;
    }

    void appendSections(int area, bool roof, bool closet)
    {
        db::Dataset sections = openTable(folder, "roofs.db");
        const auto section = [&](int sequence, int type, const char *name, std::initializer_list<double> m) {
            sections.append();
            sections.fieldByName("UniqueTransaction").setAsInteger(area * 10 + sequence);
            sections.fieldByName("Area").setAsInteger(area);
            sections.fieldByName("SectionType").setAsInteger(type);
            sections.fieldByName("level").setAsInteger(sequence == 1 ? 1 : 2);
            sections.fieldByName("sequence").setAsInteger(sequence);
            sections.fieldByName("Description").setAsString(name);
            int index = 1;
            for (const double value : m)
                sections.fieldByName("M" + std::to_string(index++)).setAsFloat(value);
            sections.post();
        };
        if (roof) {
            section(1, 1, "Upper Gallery Slope", {50, 50}); // a roof face of M1 by M2 feet
        } else {
            section(1, 100, "Main", {14.5, 12, 8}); // length, width and height in feet
            if (closet)
                section(2, 102, "Linen Closet", {3, 2, 8, 2.5, 6.67}); // with its opening of M4 by M5
        }
        sections.close();
    }

    void appendItems(int area, int number)
    {
        db::Dataset items = openTable(folder, "repairs.db");
        for (int item = 1; item <= 2; ++item) {
            const bool excluded = item == 2;
            const int unique = area * 10 + item;
            items.append();
            items.fieldByName("Unique").setAsInteger(unique);
            items.fieldByName("area").setAsInteger(area);
            items.fieldByName("estimate").setAsInteger(estimate);
            items.fieldByName("name").setAsString(excluded ? "Spray paint ceiling, primer and typical prep"
                                                           : "Remove and replace laundry piping, supports, fittings"
                                                             " and hangers");
            // 9.2 is the trade the estimate excludes from overhead and profit.
            items.fieldByName("trade").setAsInteger(contents ? 1 : excluded ? 9 : 6);
            items.fieldByName("subtrade").setAsInteger(contents ? 0 : excluded ? 2 : 1);
            items.fieldByName("ScreenOrder").setAsInteger(item);
            items.fieldByName("Recoverable").setAsBoolean(!excluded);
            items.fieldByName("Quantity").setAsFloat(2);
            items.fieldByName("UOM").setAsString(excluded ? "SY" : "LF");
            items.fieldByName("UCTotal").setAsFloat(50);
            items.fieldByName("UCMaterial").setAsFloat(30);
            items.fieldByName("UCLabor").setAsFloat(15);
            items.fieldByName("UCEquipment").setAsFloat(5);
            items.fieldByName("MAT_RCV").setAsFloat(60 * amountScale);
            items.fieldByName("LAB_RCV").setAsFloat(30 * amountScale);
            items.fieldByName("Equip_RCV").setAsFloat(10 * amountScale);
            items.fieldByName("MAT_DEP").setAsFloat(15 * amountScale);
            items.fieldByName("RCV").setAsFloat(100 * amountScale);
            items.fieldByName("Depreciation").setAsFloat(15 * amountScale);
            items.fieldByName("ACV").setAsFloat(85 * amountScale);
            // The contractor's claims keep no category ACV.
            for (const auto &[field, acv] : {std::pair{"Mat_ACV", 45.0}, {"Lab_ACV", 30.0}, {"Equip_ACV", 10.0}}) {
                if (std::optional<db::Field> categoryAcv = items.findField(field))
                    categoryAcv->setAsFloat(acv * amountScale);
            }
            items.fieldByName("DepreciationPercent").setAsInteger(25);
            items.fieldByName("Age").setAsFloat(12 + number % 7);
            if (!excluded) {
                items.fieldByName("notes").setAsString("Copper piping; sagging supports replaced by the plumber.");
                items.fieldByName("PrintNotes").setAsBoolean(true);
            }
            if (contents) {
                items.fieldByName("Make").setAsString("Ypsilon Plumbing Supply");
                items.fieldByName("Model").setAsString("Type P-9 gray");
                items.fieldByName("Serial").setAsString("QY-" + std::to_string(unique));
            }
            items.post();
        }
        items.close();
    }

    void appendRoom(int number, int level, int parentPosition)
    {
        const std::string name = std::string(RoomNames[static_cast<std::size_t>(number) % std::size(RoomNames)]) + " "
            + std::to_string(number);
        const bool roof = !contents && number % 20 == 0;
        appendArea(
            roof ? "Upper Gallery Roof Slope " + std::to_string(number) : name, level, parentPosition, false, number);
        appendSections(nextId, roof, number % 4 == 2);
        appendItems(nextId, number);
    }
};

} // namespace detail

// Appends the rooms to the estimate behind its own areas: each wing a group at level 1 holding five
// rooms and a group at level 2 of five more. Area ids run from 1000 times the estimate's id, section
// ids from ten times an area's, line item ids likewise.
inline void growEstimate(const std::filesystem::path &claimFolder, int estimateId, bool contents)
{
    detail::Grower grower{
        claimFolder, estimateId, contents, detail::areaCount(claimFolder, estimateId), 1000 * estimateId};
    int number = 0;
    for (int wing = 1; wing <= RoomCount / RoomsPerWing; ++wing) {
        const int wingPosition = grower.appendArea("Upper Gallery Wing " + std::to_string(wing), 1, 0, true, wing);
        for (int room = 0; room < RoomsPerWing / 2; ++room)
            grower.appendRoom(++number, 2, wingPosition);
        const int quartersPosition =
            grower.appendArea("Lodging Quarters " + std::to_string(wing), 2, wingPosition, true, wing);
        for (int room = 0; room < RoomsPerWing / 2; ++room)
            grower.appendRoom(++number, 3, quartersPosition);
    }
}

// A credit on the estimate as an adjuster keys one, large enough that every total its printouts
// show is negative: a room whose two line items (one of the trade excluded from overhead and
// profit) come to -$20,000, an additional item of -$650 and a removal/protection item of -$250.
inline constexpr int CreditIds = 900000; // the credit's area and additional items' ids run from here

inline void appendCredit(const std::filesystem::path &claimFolder, int estimateId, bool contents)
{
    detail::Grower grower{
        claimFolder, estimateId, contents, detail::areaCount(claimFolder, estimateId), CreditIds + 1000 * estimateId};
    grower.amountScale = -100;
    // Room 3: without notes, closet or roof.
    grower.appendArea("Credit for Upper Gallery Piping", 1, 0, false, 3);
    grower.appendSections(grower.nextId, false, false);
    grower.appendItems(grower.nextId, 3);
    db::Dataset addons = detail::openTable(claimFolder, "Addons.db");
    for (const auto &[id, removalProtection, amount] : {std::tuple{1, false, -650.0}, {2, true, -250.0}}) {
        addons.append();
        addons.fieldByName("UniqueTransaction").setAsInteger(CreditIds + 1000 * estimateId + id);
        addons.fieldByName("EstimateID").setAsInteger(estimateId);
        addons.fieldByName("Description").setAsString(removalProtection ? "Credit for tarp" : "Credit for permit");
        addons.fieldByName("remprot").setAsBoolean(removalProtection);
        addons.fieldByName("RCV").setAsFloat(amount);
        addons.post();
    }
    addons.close();
}

} // namespace descendingareas
