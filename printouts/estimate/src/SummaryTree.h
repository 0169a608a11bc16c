// The connector tree of the group/area summaries: one vertical line per level that runs from each
// row up to its previous sibling, or into the parent group's row when the row is a first child,
// and a short horizontal line from the line into the row's text. It only computes positions; the
// form draws them with the tree pen.
#pragma once

#include <QLineF>

#include <array>

namespace estimate {

class SummaryTree
{
public:
    // The levels it keeps positions for. A row of a level outside them is drawn as the nearest of
    // them (level 1 or 20): nothing is indexed outside, and the row keeps its place in the list.
    static constexpr int Levels = 20;
    static constexpr double LevelIndent = 0.075; // inches per level

    static int levelSlot(int level);

    // Before a row of `level` prints: x0 is the row's left edge, baseline its text's baseline and
    // lineHeight the line height. Returns where the row's description starts (before its 0.05 gap).
    double beginRow(int level, double x0, double baseline, double lineHeight);

    struct Connector
    {
        QLineF across; // from the text to the level's line
        QLineF up; // from there up to the sibling above or into the parent's row
    };
    // After the row's new line; isGroup tells whether the row just printed is a group.
    Connector endRow(bool isGroup);

    // The tree continues at the top of a new page: every level in use starts again at this line.
    void continueAt(double baseline, double lineHeight);

    // The positions of a level, for the rows the summary details print around the tree. A level
    // that no row has used yet has its line at 0.
    double lineX(int level) const { return m_levels[static_cast<std::size_t>(levelSlot(level))].lineX; }
    double startY(int level) const { return m_levels[static_cast<std::size_t>(levelSlot(level))].startY; }
    double lastRowTopY(int level) const { return m_levels[static_cast<std::size_t>(levelSlot(level))].lastRowTopY; }
    void setLevel(int level, double lineX, double startY, double lastRowTopY);
    // After a footer block: every level's last row is taken to end at `top`.
    void setLastRowTops(double top);

private:
    struct LevelPositions
    {
        double lineX = 0;
        double startY = 0;
        double lastRowTopY = 0;
    };
    LevelPositions &at(int slot) { return m_levels[static_cast<std::size_t>(slot)]; }

    std::array<LevelPositions, Levels + 1> m_levels{}; // index 0 unused
    bool m_previousWasGroup = false;
    int m_slot = 1;
    double m_textX = 0;
    double m_middleY = 0;
    double m_lineHeight = 0;
};

} // namespace estimate
