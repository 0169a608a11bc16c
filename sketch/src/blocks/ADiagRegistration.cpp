/*
 * Offers the room, wall, shape, symbol and tool-line classes as entries that pair an identifier
 * with a caption, a category and a function that creates the control. The identifier is the key:
 * registering adds an entry or replaces the one with the same identifier, and lookup scans for it.
 * The table goes into whichever registry the caller passes, while the shared registry comes into
 * being on its first request.
 */
#include "sketch/DiagramRegistry.h"

#include "blocks/ADiagRoom.h"
#include "blocks/ADiagWallTool.h"

#include <algorithm>

namespace sketch {

namespace {

// Creates a throwaway control just to ask its ClassName(), so Control needs a default constructor
// and its own override: a class that inherited the name would replace its parent's entry.
template <typename Control> DiagramClassEntry entry(std::string caption, std::string category)
{
    std::string identifier(Control().ClassName());
    if (caption.empty())
        caption = identifier;
    return DiagramClassEntry{std::move(identifier), std::move(caption), std::move(category),
        [] { return std::unique_ptr<TDiagramControl>(std::make_unique<Control>()); }};
}

// The captions of the room, the wall tool and the stretch line are their class names.
constexpr const char *NoCaption = "";

} // namespace

void DiagramClassRegistry::Register(DiagramClassEntry entry)
{
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const DiagramClassEntry &known) { return known.Identifier == entry.Identifier; });
    // Replacing in place keeps the entry's position, so running RegisterADiagBlocks twice on one
    // registry doubles nothing.
    if (same != m_entries.end())
        *same = std::move(entry);
    else
        m_entries.push_back(std::move(entry));
}

const DiagramClassEntry *DiagramClassRegistry::Find(std::string_view identifier) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
        [&](const DiagramClassEntry &known) { return known.Identifier == identifier; });
    // The result points into m_entries, so it belongs to the registry and a later Register can
    // change what it shows.
    return found != m_entries.end() ? &*found : nullptr;
}

DiagramClassRegistry &DiagramClasses()
{
    static DiagramClassRegistry registry;
    return registry;
}

void RegisterADiagBlocks(DiagramClassRegistry &registry)
{
    // Captions may repeat: "Interior Wall" names both the plain tool and the one with a dimension,
    // so only the identifier tells such entries apart.
    const DiagramClassEntry entries[] = {
        entry<TPlovexHybDiagramBlock>(NoCaption, "UML Use Case"),
        entry<TPlovexVKTMTool>(NoCaption, "UML Use Case"),
        entry<TPlovexVKTMStretchLine>(NoCaption, "UML Use Case"),
        entry<TPlovexLineLineTMP>("Line", "Lines"),
        entry<TPlovexShapeSquare>("Square", "Shapes"),
        entry<TPlovexShapeCircle>("Circle", "Shapes"),
        entry<TPlovexShapeTriangle3A>("Equilateral Triangle", "Shapes"),
        entry<TPlovexShapeTriangle90AA>("Right Triangle", "Shapes"),
        entry<TPlovexInteriorWallTmp>("Interior Wall", "Walls"),
        entry<TPlovexExteriorWallTmp>("Exterior Wall", "Walls"),
        entry<TPlovexInteriorWallWithDimTmp>("Interior Wall", "Walls"),
        entry<TPlovexExteriorWallWithDimTmp>("Exterior Wall", "Walls"),
        entry<TPlovexDimensionLineToolTmp>("Dimension Line", "Tools"),
        entry<TPlovexLabelLineToolTmp>("Label Line", "Tools"),
        entry<TPlovexUserAreaBlock>("Free Area", "Area Components"),
        entry<TPlovexOffsetSymbolBlock>("Offset", "Area Components"),
        entry<TPlovexClosetSymbolBlock>("Closet", "UML Use Case"),
        entry<TPlovexWingSymbolBlock>("Wing", "Area Components"),
        entry<TPlovexOpeningSymbolBlock>("Opening", "UML Use Case"),
        entry<TPlovexDoorSymbolBlock>("Door", "UML Use Case"),
        entry<TPlovexWindowSymbolBlock>("Window", "UML Use Case"),
        entry<TPlovexOpeningSymbolBlockTmp>("Opening", "Area Components"),
        entry<TPlovexDoorSymbolBlockTmp>("Door", "Area Components"),
        entry<TPlovexWindowSymbolBlockTmp>("Window", "Area Components"),
    };
    for (const DiagramClassEntry &each : entries)
        registry.Register(each);
}

} // namespace sketch
