// The floor-plan block classes that the product's diagram documents name, registered by class
// name with the caption and palette category a diagram editor shows. Each program registers them
// once at start-up through RegisterADiagBlocks; the entries create the blocks they name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sketch {

class TDiagramControl;

struct DiagramClassEntry
{
    std::string Identifier; // the class name
    std::string Caption;
    std::string Category;
    std::function<std::unique_ptr<TDiagramControl>()> Create;
};

class DiagramClassRegistry
{
public:
    // An entry with an identifier already registered replaces that one in its place.
    void Register(DiagramClassEntry entry);
    // None for an identifier never registered; the exact class name only.
    [[nodiscard]] const DiagramClassEntry *Find(std::string_view identifier) const;
    // In the order of their first registration.
    const std::vector<DiagramClassEntry> &Entries() const { return m_entries; }

private:
    std::vector<DiagramClassEntry> m_entries;
};

// The program's registry, empty until something registers into it.
DiagramClassRegistry &DiagramClasses();

// Registers the room, wall, symbol, shape and tool classes.
void RegisterADiagBlocks(DiagramClassRegistry &registry);

} // namespace sketch
