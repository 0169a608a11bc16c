// The registry of diagram block classes: the 24 entries, the classes they create, replacement.
#include "blocks/DiagramModel.h"

#include <testcases/TestCases.h>

#include <sketch/DiagramRegistry.h>

#include <gtest/gtest.h>

namespace {

using namespace sketch;

// One expected registration. The identifier is both the key for Find and the class name the
// created control must report, while caption and category are only compared as text.
struct RegistryCase
{
    const char *identifier;
    const char *caption;
    const char *category;
};

// Row order matters, because the first test compares by index. Captions may repeat ("Interior
// Wall" belongs to two classes), so only the identifier tells the rows apart.
const RegistryCase registryCases[] = {
    {"TPlovexHybDiagramBlock", "TPlovexHybDiagramBlock", "UML Use Case"},
    {"TPlovexVKTMTool", "TPlovexVKTMTool", "UML Use Case"},
    {"TPlovexVKTMStretchLine", "TPlovexVKTMStretchLine", "UML Use Case"},
    {"TPlovexLineLineTMP", "Line", "Lines"},
    {"TPlovexShapeSquare", "Square", "Shapes"},
    {"TPlovexShapeCircle", "Circle", "Shapes"},
    {"TPlovexShapeTriangle3A", "Equilateral Triangle", "Shapes"},
    {"TPlovexShapeTriangle90AA", "Right Triangle", "Shapes"},
    {"TPlovexInteriorWallTmp", "Interior Wall", "Walls"},
    {"TPlovexExteriorWallTmp", "Exterior Wall", "Walls"},
    {"TPlovexInteriorWallWithDimTmp", "Interior Wall", "Walls"},
    {"TPlovexExteriorWallWithDimTmp", "Exterior Wall", "Walls"},
    {"TPlovexDimensionLineToolTmp", "Dimension Line", "Tools"},
    {"TPlovexLabelLineToolTmp", "Label Line", "Tools"},
    {"TPlovexUserAreaBlock", "Free Area", "Area Components"},
    {"TPlovexOffsetSymbolBlock", "Offset", "Area Components"},
    {"TPlovexClosetSymbolBlock", "Closet", "UML Use Case"},
    {"TPlovexWingSymbolBlock", "Wing", "Area Components"},
    {"TPlovexOpeningSymbolBlock", "Opening", "UML Use Case"},
    {"TPlovexDoorSymbolBlock", "Door", "UML Use Case"},
    {"TPlovexWindowSymbolBlock", "Window", "UML Use Case"},
    {"TPlovexOpeningSymbolBlockTmp", "Opening", "Area Components"},
    {"TPlovexDoorSymbolBlockTmp", "Door", "Area Components"},
    {"TPlovexWindowSymbolBlockTmp", "Window", "Area Components"},
};

TEST(DiagramRegistryTest, HoldsTheTwentyFourEntriesInOrder)
{
    DiagramClassRegistry registry;
    RegisterADiagBlocks(registry);
    // Stops the test on a wrong count, so the loop below cannot index past the end of either list.
    ASSERT_EQ(registry.Entries().size(), std::size(registryCases));
    for (std::size_t index = 0; index < std::size(registryCases); ++index) {
        const DiagramClassEntry &entry = registry.Entries()[index];
        EXPECT_EQ(entry.Identifier, registryCases[index].identifier);
        EXPECT_EQ(entry.Caption, registryCases[index].caption);
        EXPECT_EQ(entry.Category, registryCases[index].category);
    }
}

class RegistryEntryTest : public testcases::TestWithCase<RegistryCase>
{
};

CASE_TEST(RegistryEntryTest, CreatesTheClassItNames)
{
    DiagramClassRegistry registry;
    RegisterADiagBlocks(registry);
    const DiagramClassEntry *entry = registry.Find(GetParam().identifier);
    ASSERT_NE(entry, nullptr);
    // Calls the creator stored in the entry. A row registered with another class's creator would
    // pass the table comparison above but fail on ClassName here.
    const std::unique_ptr<TDiagramControl> control = entry->Create();
    EXPECT_EQ(control->ClassName(), GetParam().identifier);
}

// Each identifier doubles as the test's name, so the rows must stay unique and use only characters
// allowed in a C++ name.
INSTANTIATE_CASES(Classes, RegistryEntryTest, registryCases,
    [](const testing::TestParamInfo<RegistryCase> &row) { return std::string(row.param.identifier); });

// Registering an identifier again overwrites its entry where it stands: the count stays at 24 and
// the order holds.
TEST(DiagramRegistryTest, ASecondRegistrationReplacesTheEntryInItsPlace)
{
    DiagramClassRegistry registry;
    RegisterADiagBlocks(registry);
    RegisterADiagBlocks(registry);
    EXPECT_EQ(registry.Entries().size(), 24u);
    // The null creator does no harm because this entry is never asked to create anything. The
    // circle is the sixth row, so the new caption and category must appear at index 5.
    registry.Register({"TPlovexShapeCircle", "Round", "Mine", nullptr});
    EXPECT_EQ(registry.Entries().size(), 24u);
    EXPECT_EQ(registry.Entries()[5].Caption, "Round");
    EXPECT_EQ(registry.Entries()[5].Category, "Mine");
    // The lookup is case-sensitive, and an identifier that was not registered gives null.
    EXPECT_EQ(registry.Find("tplovexshapecircle"), nullptr);
    EXPECT_EQ(registry.Find("TPlovexCustomShapeBlock"), nullptr);
}

} // namespace
