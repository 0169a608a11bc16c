/*
 * Computes where the connector lines of a summary tree run, from positions kept per level.
 * beginRow records a row and endRow turns that record into two lines, so they are called in pairs
 * around each printed row, with m_slot, m_textX and m_middleY carrying the row between them.
 */
#include "estimate/AppendixWalks.h"

#include <algorithm>

namespace estimate {

namespace {

constexpr int TextIndentLevels = 2; // the text starts two indents right of its level's line
constexpr double IntoParentRow = 2.0 / 3; // of the line height, below the parent row's top

} // namespace

int SummaryTree::levelSlot(int level)
{
    return std::clamp(level, 1, Levels);
}

double SummaryTree::beginRow(int level, double x0, double baseline, double lineHeight)
{
    m_slot = levelSlot(level);
    m_lineHeight = lineHeight;
    LevelPositions &row = at(m_slot);
    const double rowTop = baseline - lineHeight;
    // A startY of 0 marks a level without rows. Otherwise the previous row's top is read before it
    // is overwritten: row tops 1.0 and then 1.2 leave startY at 1.0 and lastRowTopY at 1.2.
    row.startY = row.startY == 0 ? rowTop : row.lastRowTopY;
    row.lineX = x0 + LevelIndent * m_slot;
    row.lastRowTopY = rowTop;
    m_textX = x0 + LevelIndent * (m_slot + TextIndentLevels);
    m_middleY = baseline - lineHeight * MiddleOfRow;
    return m_textX;
}

SummaryTree::Connector SummaryTree::endRow(bool isGroup)
{
    const LevelPositions &row = at(m_slot);
    double top = m_previousWasGroup ? firstChildTop(row) : row.startY;
    // Y grows downwards, so the larger value keeps a level 1 line from rising above m_rootTop.
    if (m_slot == 1 && m_rootTop > 0)
        top = std::max(top, m_rootTop);
    m_previousWasGroup = isGroup;
    return {QLineF(m_textX, m_middleY, row.lineX, m_middleY), QLineF(row.lineX, m_middleY, row.lineX, top)};
}

double SummaryTree::firstChildTop(const LevelPositions &row)
{
    const double parentTop = m_slot > 1 ? at(m_slot - 1).lastRowTopY : 0;
    if (m_root == RootConnector::AboveOwnRow) {
        // A parent top of 1.0 and a line height of 0.3 give 1.2.
        if (parentTop > 0)
            return parentTop + m_lineHeight * IntoParentRow;
        return row.lastRowTopY - m_lineHeight * IntoParentRow;
    }
    return (m_slot > 1 ? parentTop : row.startY) + m_lineHeight * IntoParentRow;
}

void SummaryTree::continueAt(double baseline, double lineHeight)
{
    // The row above the tree stayed on the page before.
    m_rootTop = 0;
    for (int slot = 1; slot <= Levels; ++slot) {
        LevelPositions &level = at(slot);
        // Unused levels stay at 0, so their first row still starts at its own top.
        if (level.startY > 0) {
            level.startY = baseline - lineHeight;
            level.lastRowTopY = level.startY;
        }
    }
}

void SummaryTree::setLevel(int level, double lineX, double startY, double lastRowTopY)
{
    at(levelSlot(level)) = {lineX, startY, lastRowTopY};
}

void SummaryTree::setLastRowTops(double top)
{
    for (int slot = 1; slot <= Levels; ++slot)
        at(slot).lastRowTopY = top;
}

} // namespace estimate
