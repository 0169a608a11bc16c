/*
 * Keeps the cost outline as a flat list in display order, each node holding its level and its
 * parent's position. Positions count from 1, and a parent of 0 marks a root. The nodes own the
 * header and the items, so Clear frees them.
 */
#include "core/CostDatabase.h"

#include <text/Errors.h>

#include <utility>

namespace core {

void TDBRepair::Clear()
{
    WorkArea.fill(0);
}

std::size_t TCostOutline::AddRoot(std::string caption, std::unique_ptr<TDBHeader> header)
{
    Node node;
    node.caption = std::move(caption);
    node.header = std::move(header);
    return add(0, std::move(node));
}

std::size_t TCostOutline::AddRepair(std::size_t parentPosition, std::unique_ptr<TDBRepair> repair)
{
    Node node;
    node.caption = repair->Name;
    node.repair = std::move(repair);
    return add(parentPosition, std::move(node));
}

// Walks from the last node up through its parents; a position met on the way has a subtree that
// reaches the end of the list.
bool TCostOutline::isOnLastPath(std::size_t position) const
{
    for (std::size_t node = m_nodes.size(); node != 0; node = m_nodes[node - 1].parent) {
        if (node == position)
            return true;
    }
    return false;
}

std::size_t TCostOutline::add(std::size_t parentPosition, Node node)
{
    if (parentPosition > m_nodes.size())
        throw platform::DatabaseError("The cost outline has no node at position " + std::to_string(parentPosition));
    node.parent = parentPosition;
    node.level = parentPosition == 0 ? 1 : m_nodes[parentPosition - 1].level + 1;
    // A price database is read parent before child, so the parent's subtree nearly always ends
    // the outline and the node is simply appended.
    if (parentPosition == 0 || isOnLastPath(parentPosition)) {
        m_nodes.push_back(std::move(node));
        return m_nodes.size();
    }
    // Skips the parent's existing subtree. With levels 1, 2, 3, 2, a child of position 2 goes in
    // as position 4.
    std::size_t index = parentPosition;
    while (index < m_nodes.size() && m_nodes[index].level >= node.level)
        ++index;
    const std::size_t position = index + 1;
    // Nodes from the insertion point on move down by one, so parent links to them must follow
    // before the insert.
    for (Node &later : m_nodes) {
        if (later.parent >= position)
            ++later.parent;
    }
    m_nodes.insert(m_nodes.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
    return position;
}

void TCostOutline::Clear()
{
    m_nodes.clear();
}

int TCostOutline::LevelAt(std::size_t position) const
{
    return m_nodes.at(position - 1).level;
}

const std::string &TCostOutline::CaptionAt(std::size_t position) const
{
    return m_nodes.at(position - 1).caption;
}

std::size_t TCostOutline::ParentAt(std::size_t position) const
{
    return m_nodes.at(position - 1).parent;
}

// Null for the header node as well as for a position outside the outline.
TDBRepair *TCostOutline::RepairAt(std::size_t position) const
{
    if (position < 1 || position > m_nodes.size())
        return nullptr;
    return m_nodes[position - 1].repair.get();
}

TDBHeader *TCostOutline::Header() const
{
    return m_nodes.empty() ? nullptr : m_nodes.front().header.get();
}

} // namespace core
