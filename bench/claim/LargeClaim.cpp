// large_claim FOLDER [--photos N] [--photo-mb M] [--estimates N] [--areas N] [--items N] [--diagrams N]
//             [--size small|large] [--demo FOLDER]
//
// Writes the large claim the whole-run benchmark prints: the demo claims database's claim 1001,
// grown to N building estimates of N areas with N line items an area (groups every tenth area, the
// items of an estimate all on its rooms, notes on every fifth item, an add-on for every tenth item),
// its A.P.S., contents and A.L.E. estimates, N photos (JPEG of about M MB each, drawn here and never
// kept apart from the claim), N diagrams, two square-foot valuations, its statement of loss and its
// narrative reports. The large size is 10 x 100 x 20 with 50 photos of 4 MB and 20 diagrams: its
// claim archive fits the one print-queue entry an archive is stored in (268,431,351 bytes), which an
// archive of 300 such photos (1.28 GB) does not, and the printer refuses it.
// The small one, for a quick look, is 2 x 10 x 5 with 4 photos of 1 MB and 3 diagrams. Options
// after --size change its figures.
// --demo FOLDER takes the demo claims database from FOLDER instead of the source tree's demo/, so
// that two builds can be compared on one claim.
//
// FOLDER/db is the claims database, FOLDER/program/DBAlias.ini names it: the claim printer reads
// its alias file beside the program, so the benchmark runs a copy of itself from there.
#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/CostDatabase.h>
#include <core/EstimateCatalogue.h>
#include <db/Catalogue.h>

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int ClaimId = 1001;
constexpr int FirstBuildingEstimate = 1; // the demo's dwelling; the others follow from 21
constexpr int MoreBuildingEstimates = 21;
constexpr int AreasPerGroup = 10;
constexpr int PhotoWidth = 4000; // pixels: a 12-megapixel camera
constexpr int PhotoHeight = 3000;
constexpr int JpegQuality = 92;

struct ClaimSize
{
    int buildingEstimates = 10;
    int areas = 100;
    int items = 20;
    int photos = 50;
    double photoMegabytes = 4.0;
    int diagrams = 20;
};

const ClaimSize smallClaim{2, 10, 5, 4, 1.0, 3};

json &tableOf(json &folder, const char *file)
{
    for (json &table : folder.at("tables")) {
        if (table.at("file") == file)
            return table;
    }
    throw std::runtime_error(std::string("the demo claim has no ") + file);
}

json rowsWhere(const json &rows, const char *field, int value)
{
    json kept = json::array();
    for (const json &row : rows) {
        if (row.contains(field) && row.at(field) == value)
            kept.push_back(row);
    }
    return kept;
}

// A photo whose JPEG is about `megabytes`: smooth light over the frame, and noise, which is what
// makes a camera's JPEG large, strong enough for the size. `amplitude` is found once by trial.
QImage photo(int number, int amplitude)
{
    QImage image(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(number) * 2654435761u;
    for (int y = 0; y < PhotoHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < PhotoWidth; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = static_cast<int>(state % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
            const int base = 60 + (x * 120 / PhotoWidth) + ((y + number * 37) % PhotoHeight) * 60 / PhotoHeight;
            const auto channel = [noise](int value) { return std::clamp(value + noise, 0, 255); };
            line[x] = qRgb(channel(base + 20), channel(base), channel(base - 20 + (number % 40)));
        }
    }
    return image;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(JpegQuality);
    if (!writer.write(image))
        throw std::runtime_error("cannot encode a photo: " + writer.errorString().toStdString());
    return bytes;
}

int noiseAmplitudeFor(double megabytes)
{
    const double target = megabytes * 1024 * 1024;
    int low = 0;
    int high = 128;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (static_cast<double>(jpeg(photo(0, middle)).size()) < target)
            low = middle;
        else
            high = middle;
    }
    return high;
}

void writePhotos(const fs::path &folder, const ClaimSize &size, json &imageRows)
{
    fs::create_directories(folder);
    const int amplitude = noiseAmplitudeFor(size.photoMegabytes);
    imageRows = json::array();
    for (int number = 1; number <= size.photos; ++number) {
        const std::string name = "photo-" + std::to_string(number) + ".jpg";
        const QByteArray bytes = jpeg(photo(number, amplitude));
        std::ofstream(folder / name, std::ios::binary).write(bytes.constData(), bytes.size());
        imageRows.push_back({{"UniqueTransaction", number}, {"Description", name},
            {"ImageData", {{"file", (folder / name).string()}}}, {"Date", "2026-12-01"},
            {"TakenBy", number % 2 == 0 ? "Lee Tran" : "Dana Whitcomb"},
            {"Comment", "Photo " + std::to_string(number) + " of the loss.\r\nWater line 14 inches above the floor."}});
    }
}

json areaRow(int id, int estimate, int parent, bool isGroup, int number)
{
    json row = {{"UniqueTransaction", id}, {"EstimateID", estimate}, {"ParentID", parent}, {"Level", isGroup ? 1 : 2},
        {"description", (isGroup ? "Level " : "Room ") + std::to_string(number)}, {"IsGroup", isGroup}};
    if (!isGroup) {
        const int floor = 140 + number % 30;
        row.update({{"WallSQFT", 320 + number % 50}, {"FloorSQFT", floor}, {"CeilingSQFT", floor},
            {"LowerPerimeter", 48}, {"UpperPerimeter", 48}});
        if (number % 3 == 0)
            row["notes"] = "Water stains along the base of every wall of the room.";
    }
    return row;
}

json lineItemRow(int unique, int area, int estimate, int order)
{
    const double quantity = 1 + unique % 90;
    const double material = 1.25 + unique % 40;
    const double labour = 0.75 + unique % 25;
    const double rcv = quantity * (material + labour);
    const double depreciation = std::round(rcv * (unique % 4) * 5.0) / 100.0;
    json row = {{"Unique", unique}, {"area", area}, {"estimate", estimate},
        {"name", "Remove and replace item " + std::to_string(unique)}, {"trade", 1 + unique % 4},
        {"subtrade", unique % 5}, {"Recoverable", unique % 3 != 0}, {"isDTI", false}, {"printgraphspec", false},
        {"Quantity", quantity}, {"UCMaterial", material}, {"UCLabor", labour}, {"MAT_RCV", quantity * material},
        {"LAB_RCV", quantity * labour}, {"MAT_DEP", depreciation}, {"RCV", rcv}, {"Depreciation", depreciation},
        {"ACV", rcv - depreciation}, {"ScreenOrder", order}, {"UOM", unique % 2 == 0 ? "SF" : "LF"}, {"UOMCode", 5},
        {"UCTotal", material + labour}};
    if (unique % 5 == 0) {
        row["notes"] = "Match the existing finish; the adjuster saw the damage on both sides of the wall.";
        row["PrintNotes"] = true;
    }
    return row;
}

bool isGroupArea(int areaNumber)
{
    return areaNumber % AreasPerGroup == 1;
}

int roomCount(int areas)
{
    int rooms = 0;
    for (int number = 1; number <= areas; ++number)
        rooms += isGroupArea(number) ? 0 : 1;
    return rooms;
}

// Line items stand on rooms only, as the estimating program stores them: a group row prints no items.
// The estimate keeps `items` for each of its areas in all, dealt to its rooms, the first rooms one
// more where they do not share evenly (at 100 areas x 20: 2,000 on 90 rooms, 22 or 23 a room). An
// estimate of one area has no room, and no items.
int itemsOfRoom(int room, int rooms, const ClaimSize &size)
{
    if (rooms == 0)
        return 0;
    const int total = size.areas * size.items;
    return total / rooms + (room < total % rooms ? 1 : 0);
}

void growBuildingEstimates(json &folder, const ClaimSize &size)
{
    json &estimates = tableOf(folder, "estimate.db").at("rows");
    const json dwelling = rowsWhere(estimates, "UniqueTransaction", FirstBuildingEstimate).at(0);
    json kept = json::array();
    for (const json &row : estimates) {
        if (row.at("EstimateType") != 2)
            kept.push_back(row);
    }
    std::vector<int> ids;
    for (int n = 0; n < size.buildingEstimates; ++n) {
        const int id = n == 0 ? FirstBuildingEstimate : MoreBuildingEstimates + n - 1;
        json row = dwelling;
        row["UniqueTransaction"] = id;
        row["Description"] = n == 0 ? "Dwelling" : "Building " + std::to_string(n + 1);
        kept.push_back(row);
        ids.push_back(id);
    }
    estimates = kept;

    // The other estimates keep the demo's areas and line items; area ids of the buildings follow.
    json &areas = tableOf(folder, "Areas.db").at("rows");
    json &items = tableOf(folder, "repairs.db").at("rows");
    json &addons = tableOf(folder, "Addons.db").at("rows");
    json otherAreas = json::array();
    for (const json &row : areas) {
        if (row.at("EstimateID") != FirstBuildingEstimate)
            otherAreas.push_back(row);
    }
    json otherItems = json::array();
    for (const json &row : items) {
        if (row.at("estimate") != FirstBuildingEstimate)
            otherItems.push_back(row);
    }
    areas = otherAreas;
    items = otherItems;
    int areaId = 1000;
    int unique = 1000;
    int addonId = 1000;
    const int rooms = roomCount(size.areas);
    for (const int estimate : ids) {
        // A room names its group by the group's position among the estimate's areas, not by its id.
        int groupPosition = 0;
        int room = 0;
        int order = 0;
        for (int number = 1; number <= size.areas; ++number) {
            const int id = ++areaId;
            if (isGroupArea(number)) {
                groupPosition = number;
                areas.push_back(areaRow(id, estimate, 0, true, number));
                continue;
            }
            areas.push_back(areaRow(id, estimate, groupPosition, false, number));
            for (int item = itemsOfRoom(room++, rooms, size); item > 0; --item) {
                ++unique;
                items.push_back(lineItemRow(unique, id, estimate, ++order));
                if (unique % 10 == 0)
                    addons.push_back({{"UniqueTransaction", ++addonId}, {"EstimateID", estimate},
                        {"Description", "Additional item " + std::to_string(addonId)}, {"remprot", false},
                        {"IsVariableCost", false}, {"IsTaxable", unique % 20 == 0}, {"IsRecoverable", true},
                        {"RCV", 25 + unique % 300}, {"Depreciation", unique % 7}, {"IncludeNotes", unique % 50 == 0},
                        {"notes", "Hauled and disposed of as the adjuster agreed."}});
            }
        }
    }
}

void growDiagrams(json &folder, int count)
{
    json &rows = tableOf(folder, "diags.db").at("rows");
    const json demo = rows;
    rows = json::array();
    for (int n = 0; n < count; ++n) {
        json row = demo.at(static_cast<std::size_t>(n) % demo.size());
        row["UniqueTransaction"] = n + 1;
        row["Description"] = "Diagram " + std::to_string(n + 1);
        rows.push_back(row);
    }
}

// A second valuation: the demo's, with every row keyed to valuation 2.
void addSecondValuation(json &folder)
{
    const auto duplicate = [&folder](const char *table, const char *key) {
        json &rows = tableOf(folder, table).at("rows");
        const json first = rowsWhere(rows, key, 1);
        for (json row : first) {
            row[key] = 2;
            if (row.contains("Description"))
                row["Description"] = "Second dwelling";
            rows.push_back(row);
        }
    };
    duplicate("Value.DB", "UniqueTransaction");
    duplicate("STRUVALU.DB", "UniqueTransaction");
    duplicate("STADDON.DB", "DBKey");
    duplicate("SFLOOR.DB", "UniqueIdentifier");
}

json largeClaim(const fs::path &demoFile, const fs::path &photoFolder, const ClaimSize &size)
{
    std::ifstream in(demoFile, std::ios::binary);
    json description = json::parse(in);
    json &claims = tableOf(description, "claims.db");
    claims["rows"] = rowsWhere(claims.at("rows"), "ClaimId", ClaimId);
    json &claimFolders = description["folders"]["CLAIMS"]["folders"];
    const json claimFolder = claimFolders.at("C1001");
    claimFolders = json::object({{"C1001", claimFolder}});
    json &folder = claimFolders["C1001"];

    growBuildingEstimates(folder, size);
    growDiagrams(folder, size.diagrams);
    addSecondValuation(folder);
    writePhotos(photoFolder, size, tableOf(folder, "Image.db")["rows"]);
    return description;
}

int intOption(const char *text)
{
    const int value = std::atoi(text);
    if (value < 0)
        throw std::runtime_error(std::string("not a count: ") + text);
    return value;
}

constexpr const char *Usage = "usage: large_claim FOLDER [--size small|large] [--photos N] [--photo-mb M]"
                              " [--estimates N] [--areas N] [--items N] [--diagrams N] [--demo FOLDER]\n";

} // namespace

int main(int argc, char **argv)
{
    const std::string first = argc < 2 ? std::string() : argv[1];
    if (first == "--help") {
        std::cout << Usage;
        return 0;
    }
    // The folder comes first: an option in its place would be taken for a folder of that name.
    if (first.empty() || first.starts_with("-")) {
        std::cerr << Usage;
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    try {
        ClaimSize size;
        fs::path demoFolder = DEMO_DIR;
        for (int i = 2; i + 1 < argc; i += 2) {
            const std::string option = argv[i];
            if (option == "--size")
                size = std::string(argv[i + 1]) == "small" ? smallClaim : ClaimSize{};
            else if (option == "--photos")
                size.photos = intOption(argv[i + 1]);
            else if (option == "--photo-mb")
                size.photoMegabytes = std::atof(argv[i + 1]);
            else if (option == "--estimates")
                size.buildingEstimates = std::max(1, intOption(argv[i + 1]));
            else if (option == "--areas")
                size.areas = intOption(argv[i + 1]);
            else if (option == "--items")
                size.items = intOption(argv[i + 1]);
            else if (option == "--diagrams")
                size.diagrams = std::max(1, intOption(argv[i + 1]));
            else if (option == "--demo")
                demoFolder = argv[i + 1];
            else
                throw std::runtime_error("unknown option " + option);
        }
        // The description names its photos by path, and the database builder reads a relative one
        // against the demo's folder: a relative folder is taken from the working folder here.
        const fs::path folder = fs::absolute(argv[1]);
        const fs::path photoFolder = folder / "photos";
        const fs::path demoFile = demoFolder / "demo-claims.json";
        const json description = largeClaim(demoFile, photoFolder, size);
        // The demo gives its claim tables by their rows: the catalogue defines them.
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        core::RegisterCostTables();
        claimdb::buildDatabase(description, folder / "db", demoFolder, claimdb::BuildOptions{db::describedDefinition});
        // The photos live on in Image.MB only.
        fs::remove_all(photoFolder);
        fs::create_directories(folder / "program");
        std::ofstream(folder / "program" / "DBAlias.ini", std::ios::binary)
            << "[BDEAlias]\r\nKRVCLAIMSDB=" << fs::absolute(folder / "db").string() << "\r\n";
        std::cout << "claim " << ClaimId << " in " << (folder / "db").string() << ": " << size.buildingEstimates
                  << " building estimates x " << size.areas << " areas x " << size.items << " line items, "
                  << size.photos << " photos, " << size.diagrams << " diagrams\n";
        return 0;
    } catch (const std::exception &error) {
        std::cerr << "large_claim: " << error.what() << '\n';
        return 1;
    }
}
