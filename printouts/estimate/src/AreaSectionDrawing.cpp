/*
 * Draws the plan of one area from its rows in roofs.db. DrawAreaSections reads the rows twice:
 * PlanExtents first gathers how many feet the plan needs, then PlanPainter fits that into the
 * given box and draws section by section. The order of the rows matters in the second pass,
 * because the latest level-2 section becomes the host of the level-3 sections after it, and
 * because openings are made by painting over walls already drawn. Measures stay in feet until the
 * Map and Scale helpers turn them into whole pixels.
 */
#include "AreaSectionDrawing.h"

#include "EstimateTables.h"

#include <estimate/SectionDimensions.h>

#include <core/GuardedTables.h>
#include <db/Dataset.h>
#include <report/Values.h>

#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace estimate {

namespace {

// The values come from the quadrant column and also index PlanExtents::wall. isWall relies on Top
// being the lowest and Bottom the highest.
enum Quadrant : int { Top = 0, Left = 1, Right = 2, Bottom = 3 };
enum DoorKind : int { StandardDoor = 0, SlidingDoor = 1, BiFoldDoor = 2 };
enum Hinge : int { LeftOrTop = 0, RightOrBottom = 1 };
// Any value other than 0 swings out.
enum Swing : int { SwingsIn = 0 };

// Sections at this level are remembered as hosts; the ones above it in number widen the outer
// margin in PlanExtents.
constexpr int HostLevel = 2;
constexpr double WindowHalfDepth = 0.5; // feet to each side of the wall line
constexpr double OpeningHalfDepth = 0.5;
constexpr double SlidingPanelDepth = 0.5;
constexpr double SlidingPanelShare = 0.6; // of the door's width, each panel
constexpr double BiFoldDepth = 1.0; // feet into the host
constexpr double InchesPerFoot = 12.0;

// The quadrant comes straight from a row, so it is tested before it indexes an array or picks a
// wall.
bool isWall(int quadrant)
{
    return quadrant >= Top && quadrant <= Bottom;
}

// One row of roofs.db. The array counts from zero, so m[0] holds column M1 and m[3] holds M4. What
// a measure means depends on the type: for the main area m[0] runs down and m[1] across, for an
// offset or closet m[0] is the depth and m[1] the length along the wall.
struct Section
{
    int type = 0;
    int level = 0;
    int sequence = 0;
    int quadrant = 0;
    double offset = 0;
    std::array<double, 5> m{};
    int hinged = 0;
    int swings = 0;
    int doorType = 0;

    static Section fromRecord(db::Dataset &row)
    {
        Section section;
        section.type = row.fieldByName("SectionType").asInteger();
        section.level = row.fieldByName("level").asInteger();
        section.sequence = row.fieldByName("sequence").asInteger();
        section.quadrant = row.fieldByName("quadrant").asInteger();
        section.offset = row.fieldByName("offset").asFloat();
        for (std::size_t i = 0; i < section.m.size(); ++i)
            section.m[i] = row.fieldByName("M" + std::to_string(i + 1)).asFloat();
        section.hinged = row.fieldByName("hinged").asInteger();
        section.swings = row.fieldByName("swings").asInteger();
        section.doorType = row.fieldByName("DoorType").asInteger();
        return section;
    }
};

// A rectangle in feet from the plan's top-left corner; y grows downward.
struct FeetRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

QColor sectionColor(int type)
{
    switch (type) {
    case Offset:
        return {0, 0, 255};
    case Closet:
        return {0, 255, 255};
    case Window:
        return {0, 128, 128};
    case Door:
        return {255, 255, 0};
    case Opening:
        return {255, 255, 255};
    case WingWall:
        return {128, 0, 0};
    case Custom:
        return {0, 0, 255};
    // The main area has no case of its own and takes this black, as do unknown types.
    default:
        return {0, 0, 0};
    }
}

// The caller's pen comes back however the drawing ends.
class PainterStateScope
{
public:
    explicit PainterStateScope(QPainter &painter)
        : m_painter(painter)
    {
        m_painter.save();
    }
    ~PainterStateScope() { m_painter.restore(); }
    // A copy would call restore() a second time for a single save().
    PainterStateScope(const PainterStateScope &) = delete;
    PainterStateScope &operator=(const PainterStateScope &) = delete;

private:
    QPainter &m_painter;
};

// roofs.db of the area, opened through the guarded steps and closed (guarded) on every path.
class AreaSectionsTable
{
public:
    AreaSectionsTable(const std::filesystem::path &folder, std::int32_t areaId)
    {
        m_table.setDatabaseName(folder);
        m_table.setTableName("roofs.db");
        // The index sets the order in which the rows are read, and with it which level-2 section
        // hosts which level-3 ones.
        requireSuccess(core::SetIndexNameGuarded(&m_table, "ByOrder", core::GeneralDatabaseException));
        requireSuccess(core::OpenTableGuarded(&m_table, core::GeneralDatabaseException));
        m_table.setFilter("Area = " + std::to_string(areaId));
        m_table.setFiltered(true);
        m_table.first();
    }
    ~AreaSectionsTable()
    {
        // After close() the table is no longer active and nothing is left to do here. On an early
        // exit the table is closed now, and the result is dropped because a destructor has no way
        // to hand it on.
        if (m_table.isActive())
            core::CloseTableGuarded(&m_table, core::GeneralDatabaseException);
    }
    AreaSectionsTable(const AreaSectionsTable &) = delete;
    AreaSectionsTable &operator=(const AreaSectionsTable &) = delete;

    db::Dataset &rows() { return m_table; }
    // For the normal end of a drawing, where the result of closing is still checked.
    void close() { requireSuccess(core::CloseTableGuarded(&m_table, core::GeneralDatabaseException)); }

private:
    db::Dataset m_table;
};

// The plan's extents in feet: the main area, what its walls carry outward, and the deeper sections.
struct PlanExtents
{
    double mainWidth = 0;
    double mainLength = 0;
    std::array<double, 4> wall{}; // by quadrant
    // The largest reach of the deeper sections. It is added on all four sides, since their
    // direction is not tracked.
    double outer = 0;

    // A main area 12 ft wide with a 2 ft offset on the left and an outer reach of 3 ft needs 2 * 3
    // + 12 + 2 = 20 ft.
    double width() const { return 2 * outer + mainWidth + wall[Left] + wall[Right]; }
    double height() const { return 2 * outer + mainLength + wall[Top] + wall[Bottom]; }

    // Keeps the largest reach for each wall, not the sum, because sections on one wall lie beside
    // each other: offsets 2 ft and 3 ft deep on the same wall make it 3. A door counts with its
    // full width whichever way it swings. Types without a case here add nothing.
    void add(const Section &section)
    {
        if (section.type == MainArea) {
            mainWidth = section.m[1];
            mainLength = section.m[0];
            return;
        }
        double size = 0;
        switch (section.type) {
        case Offset:
        case Closet:
            size = section.m[0];
            break;
        case Window:
            size = WindowHalfDepth;
            break;
        case Door:
            size = section.m[1];
            break;
        default:
            return;
        }
        // Offsets are measured against the main area at every level, as in hostOf, so they count
        // for their wall and not for the outer margin.
        if (section.type != Offset && section.level > HostLevel)
            outer = std::max(outer, size);
        else if (isWall(section.quadrant))
            wall[static_cast<std::size_t>(section.quadrant)] =
                std::max(wall[static_cast<std::size_t>(section.quadrant)], size);
    }
};

class PlanPainter
{
public:
    // Needs extents above zero in both directions, which the caller tests, since the scale divides
    // by them. The brush colour is taken as the background: erasing means drawing over a line in
    // that colour. The drawing is kept by reference and has to outlive the painter.
    PlanPainter(const AreaSectionsDrawing &drawing, const PlanExtents &extents)
        : m_drawing(drawing)
        , m_canvas(*drawing.Canvas)
        , m_erase(drawing.Canvas->brush().color())
    {
        // Pixels per plan inch, from the tighter of the two directions. A box 600 wide for 20 ft
        // gives 600 / 240 = 2.5, which is 30 pixels per foot. The figures per foot are cut to
        // whole pixels below, so the plan does not outgrow the box.
        const double scale = std::min(
            drawing.Width / (InchesPerFoot * extents.width()), drawing.Height / (InchesPerFoot * extents.height()));
        const double x = drawing.XPixelsPerInch;
        const double y = drawing.YPixelsPerInch;
        // The axis of the higher resolution takes the reduced scale.
        if (x < y) {
            m_pixelsPerFootX = std::trunc(InchesPerFoot * scale);
            m_pixelsPerFootY = std::trunc(InchesPerFoot * scale * x / y);
        } else {
            m_pixelsPerFootX = std::trunc(InchesPerFoot * scale * y / x);
            m_pixelsPerFootY = std::trunc(InchesPerFoot * scale);
        }
        // Leaves room on the left and top for what reaches past the walls. With an outer reach of
        // 3 ft and 2 ft on the left wall, the main area starts 5 ft from the plan's edge.
        const double mainLeft = extents.outer + extents.wall[Left];
        const double mainTop = extents.outer + extents.wall[Top];
        m_main = {mainLeft, mainTop, mainLeft + extents.mainWidth, mainTop + extents.mainLength};
    }

    void draw(const Section &section)
    {
        // Kept as a member so that the helpers can return to it after erasing.
        m_color = penColor(section);
        setPen(m_color, m_drawing.PenWidth, Qt::SolidLine);
        if (section.type == MainArea) {
            drawMainArea(section);
        } else if (section.type >= Offset && section.type <= WingWall && isWall(section.quadrant)) {
            const std::optional<FeetRect> host = hostOf(section);
            if (host)
                drawOnWall(section, *host);
        }
        // Set after the section is drawn, whatever its type, and even if its quadrant named no
        // wall. It holds until the next level-2 row replaces it.
        if (section.level == HostLevel)
            m_host = section;
    }

private:
    // Where a point on a host's wall lies, and which way its axes run in pixels.
    struct Wall
    {
        int quadrant = Top;
        QPoint start; // the wall line at along-wall 0
        QPoint along; // +1 along the wall
        QPoint outward; // +1 away from the host
    };

    // The Map functions give positions in the box, the Scale functions bare lengths. Both cut
    // toward zero, so parts need not add up: at 30 pixels per foot, 0.25 ft gives 7 pixels and two
    // of them 14, while 0.5 ft gives 15. Outlines that must close therefore go back by the same
    // pixel lengths.
    int MapX(double feet) const { return m_drawing.Left + static_cast<int>(std::trunc(m_pixelsPerFootX * feet)); }
    int MapY(double feet) const { return m_drawing.Top + static_cast<int>(std::trunc(m_pixelsPerFootY * feet)); }
    int ScaleX(double feet) const { return static_cast<int>(std::trunc(m_pixelsPerFootX * feet)); }
    int ScaleY(double feet) const { return static_cast<int>(std::trunc(m_pixelsPerFootY * feet)); }

    static bool horizontal(int quadrant) { return quadrant == Top || quadrant == Bottom; }
    // The two axes can have different scales, so the wall's direction decides which one measures
    // along it and which one across.
    int alongPixels(const Wall &wall, double feet) const
    {
        return horizontal(wall.quadrant) ? ScaleX(feet) : ScaleY(feet);
    }
    int acrossPixels(const Wall &wall, double feet) const
    {
        return horizontal(wall.quadrant) ? ScaleY(feet) : ScaleX(feet);
    }
    // The pixel point `along` feet along the wall and `out` feet outward of its line.
    QPoint at(const Wall &wall, double along, double out) const
    {
        // A negative `out` lies inside the host: on a top wall, -0.5 ft at 30 pixels per foot
        // lands 15 pixels below the wall line.
        return wall.start + wall.along * alongPixels(wall, along) + wall.outward * acrossPixels(wall, out);
    }

    QColor penColor(const Section &section) const
    {
        // Without colours everything is black, the highlighted section included. The main area is
        // not highlighted even if its sequence matches.
        if (!m_drawing.Colored)
            return Qt::black;
        if (section.sequence == m_drawing.HighlightSequence && section.type != MainArea)
            return {255, 0, 0};
        return sectionColor(section.type);
    }

    void setPen(const QColor &color, int dots, Qt::PenStyle style)
    {
        // The width is given in dots and converted to the canvas resolution. Flat caps end a
        // stroke at its end point, so an erasing line does not run past the opening it makes.
        QPen pen(color, dots * m_drawing.XPixelsPerInch / report::PenDotsPerInch, style, Qt::FlatCap, Qt::MiterJoin);
        m_canvas.setPen(pen);
    }
    void line(QPoint from, QPoint to) { m_canvas.drawLine(from, to); }
    // Works only on what is already drawn, and leaves the section's own solid pen set for the next
    // stroke.
    void eraseLine(QPoint from, QPoint to)
    {
        setPen(m_erase, m_drawing.PenWidth, Qt::SolidLine);
        line(from, to);
        setPen(m_color, m_drawing.PenWidth, Qt::SolidLine);
    }

    // Four segments from the top-left corner, clockwise.
    void DrawRectFrame(QPoint corner1, QPoint corner2)
    {
        // The corners may come in any order: on a top or left wall, the outward corner lies above
        // or to the left of the first one.
        const QPoint topLeft(std::min(corner1.x(), corner2.x()), std::min(corner1.y(), corner2.y()));
        const QPoint topRight(std::max(corner1.x(), corner2.x()), topLeft.y());
        const QPoint bottomRight(topRight.x(), std::max(corner1.y(), corner2.y()));
        const QPoint bottomLeft(topLeft.x(), bottomRight.y());
        line(topLeft, topRight);
        line(topRight, bottomRight);
        line(bottomRight, bottomLeft);
        line(bottomLeft, topLeft);
    }

    // Gives the rectangle whose walls the section stands on. Only level-3 sections other than
    // offsets use the remembered host; if that host's quadrant is no wall, there is no rectangle
    // and the section is not drawn.
    std::optional<FeetRect> hostOf(const Section &section) const
    {
        if (section.level != 3 || section.type == Offset)
            return m_main;
        // A level-3 section read before any level-2 one has no host of its own: it stands against
        // the main area like every other level.
        if (!m_host)
            return m_main;
        if (!isWall(m_host->quadrant))
            return std::nullopt;
        // The host lies outside the main area's wall. With the main area's corner at (3, 4), a top
        // host at offset 2, 5 ft long and 3 ft deep, covers x 5 to 10 and y 1 to 4.
        const double start = m_host->offset;
        const double length = m_host->m[1];
        const double depth = m_host->m[0];
        switch (m_host->quadrant) {
        case Top:
            return FeetRect{m_main.left + start, m_main.top - depth, m_main.left + start + length, m_main.top};
        case Bottom:
            return FeetRect{m_main.left + start, m_main.bottom, m_main.left + start + length, m_main.bottom + depth};
        case Left:
            return FeetRect{m_main.left - depth, m_main.top + start, m_main.left, m_main.top + start + length};
        default:
            return FeetRect{m_main.right, m_main.top + start, m_main.right + depth, m_main.top + start + length};
        }
    }

    // Along-wall distances run rightward or downward on every wall, so offset 0 is the left or top
    // end. The hinge values rely on this.
    Wall wallOf(const FeetRect &host, int quadrant) const
    {
        switch (quadrant) {
        case Top:
            return {Top, {MapX(host.left), MapY(host.top)}, {1, 0}, {0, -1}};
        case Bottom:
            return {Bottom, {MapX(host.left), MapY(host.bottom)}, {1, 0}, {0, 1}};
        case Left:
            return {Left, {MapX(host.left), MapY(host.top)}, {0, 1}, {-1, 0}};
        default:
            return {Right, {MapX(host.right), MapY(host.top)}, {0, 1}, {1, 0}};
        }
    }

    // The far sides are reached by adding and subtracting the same pixel lengths, so the outline
    // closes exactly at its first corner.
    void drawMainArea(const Section &section)
    {
        const QPoint corner(MapX(m_main.left), MapY(m_main.top));
        const QPoint right = corner + QPoint(ScaleX(section.m[1]), 0);
        const QPoint down = right + QPoint(0, ScaleY(section.m[0]));
        const QPoint left = down - QPoint(ScaleX(section.m[1]), 0);
        line(corner, right);
        line(right, down);
        line(down, left);
        line(left, left - QPoint(0, ScaleY(section.m[0])));
    }

    void drawOnWall(const Section &section, const FeetRect &host)
    {
        const Wall wall = wallOf(host, section.quadrant);
        const double start = section.offset;
        switch (section.type) {
        case Offset:
            drawOffset(wall, start, section.m[1], section.m[0]);
            break;
        case Closet:
            DrawRectFrame(at(wall, start, 0), at(wall, start + section.m[1], section.m[0]));
            drawClosetDoor(wall, section);
            break;
        case Window:
            DrawRectFrame(at(wall, start, -WindowHalfDepth), at(wall, start + section.m[1], WindowHalfDepth));
            break;
        case Door:
            // "In" swings into the host: inward.
            drawDoorSymbol(wall, section.hinged, start, section.m[1], section.swings == SwingsIn ? -1 : 1);
            break;
        case Opening:
            // An opening's length along the wall is in m[0], where the other wall types keep their
            // depth or length outward.
            drawOpeningStrip(wall, start, section.m[0]);
            break;
        case WingWall:
            drawWingWall(wall, start, section.m[2], section.m[3], section.m[0]);
            break;
        default:
            break;
        }
    }

    void drawOffset(const Wall &wall, double start, double length, double depth)
    {
        const QPoint base = at(wall, start, 0);
        const QPoint out = base + wall.outward * acrossPixels(wall, depth);
        const QPoint far = out + wall.along * alongPixels(wall, length);
        // Goes back by the same pixel count as it went out, which puts the end on the wall line.
        const QPoint back = far - wall.outward * acrossPixels(wall, depth);
        line(base, out);
        line(out, far);
        line(far, back);
        // The main area's wall under the offset is opened, then marked with a dotted line.
        const QPoint end = back - wall.along * alongPixels(wall, length);
        // The solid wall has to go first, or it would show through the gaps between the dots.
        eraseLine(back, end);
        setPen(m_color, m_drawing.PenWidth, Qt::DotLine);
        line(back, end);
        setPen(m_color, m_drawing.PenWidth, Qt::SolidLine);
    }

    void drawClosetDoor(const Wall &wall, const Section &closet)
    {
        const double width = closet.m[3];
        // Centres the door in the closet's front: a 3 ft door in a 6 ft closet at offset 2 starts
        // at 2 + 1.5 = 3.5.
        const double doorStart = closet.offset + (closet.m[1] - width) / 2;
        switch (closet.doorType) {
        case StandardDoor:
            // "In" swings into the closet: outward of the host's wall.
            drawDoorSymbol(wall, closet.hinged, doorStart, width, closet.swings == SwingsIn ? 1 : -1);
            break;
        case SlidingDoor:
            // The panels overlap in the middle, one on each side of the wall line. For a 5 ft door
            // the first runs from 0 to 3 on the closet's side and the second from 2 to 5 on the
            // host's side.
            DrawRectFrame(at(wall, doorStart, 0), at(wall, doorStart + SlidingPanelShare * width, SlidingPanelDepth));
            DrawRectFrame(at(wall, doorStart + (1 - SlidingPanelShare) * width, -SlidingPanelDepth),
                at(wall, doorStart + width, 0));
            break;
        case BiFoldDoor:
            drawBiFold(wall, doorStart, width);
            break;
        default:
            break;
        }
    }

    // Draws two folded pairs as peaks pointing into the host. The work is done in along-wall and
    // across-wall pixels, and `point` swaps them for vertical walls. With a = 100 and b = 200, mid
    // is 150, q1 125, q3 175 and d 12, so the peaks stand at 113 and 187 and the gap between 125
    // and 175 stays free.
    void drawBiFold(const Wall &wall, double doorStart, double width)
    {
        const QPoint first = at(wall, doorStart, 0);
        const QPoint last = at(wall, doorStart + width, 0);
        const bool isHorizontal = horizontal(wall.quadrant);
        const int a = isHorizontal ? first.x() : first.y();
        const int b = isHorizontal ? last.x() : last.y();
        // Integer halving as the plan's pixels are counted: it cuts toward zero.
        const int mid = a + (b - a) / 2;
        const int q1 = a + (mid - a) / 2;
        const int q3 = mid + (mid - a) / 2;
        const int d = (mid - q1) / 2;
        const int wallLine = isHorizontal ? first.y() : first.x();
        const int farLine =
            wallLine - (isHorizontal ? wall.outward.y() : wall.outward.x()) * acrossPixels(wall, BiFoldDepth);
        const auto point = [isHorizontal](int alongValue, int acrossValue) {
            return isHorizontal ? QPoint(alongValue, acrossValue) : QPoint(acrossValue, alongValue);
        };
        line(point(a, wallLine), point(q1 - d, farLine));
        line(point(q1 - d, farLine), point(q1, wallLine));
        line(point(q3, wallLine), point(q3 + d, farLine));
        line(point(q3 + d, farLine), point(b, wallLine));
        // Takes out the wall line across the whole door, leaving only the folds.
        eraseLine(point(b, wallLine), point(a, wallLine));
    }

    // leafSide: +1 outward of the wall, -1 inward.
    void drawDoorSymbol(const Wall &wall, int hinged, double doorStart, double width, int leafSide)
    {
        // An unknown hinge value draws nothing, and the wall stays closed.
        if (hinged != LeftOrTop && hinged != RightOrBottom)
            return;
        const QPoint hinge = at(wall, hinged == LeftOrTop ? doorStart : doorStart + width, 0);
        // Hinged at the far end, the door closes back toward its start, so the direction turns
        // round.
        const int toOpening = hinged == LeftOrTop ? 1 : -1;
        if (horizontal(wall.quadrant))
            DrawOpening1(wall, hinge, width, toOpening, leafSide);
        else
            DrawOpening2(wall, hinge, width, toOpening, leafSide);
    }

    void DrawOpening1(const Wall &wall, QPoint hinge, double width, int toOpening, int leafSide)
    {
        drawOpening(hinge, QPoint(toOpening, 0), QPoint(0, wall.outward.y() * leafSide), width);
    }
    void DrawOpening2(const Wall &wall, QPoint hinge, double width, int toOpening, int leafSide)
    {
        drawOpening(hinge, QPoint(0, toOpening), QPoint(wall.outward.x() * leafSide, 0), width);
    }

    void drawOpening(QPoint hinge, QPoint openingDirection, QPoint leafDirection, double width)
    {
        // One radius for each axis, because their scales can differ; the arc is then a quarter of
        // an ellipse.
        const int radiusX = ScaleX(width);
        const int radiusY = ScaleY(width);
        const QPoint opened = hinge + QPoint(openingDirection.x() * radiusX, openingDirection.y() * radiusY);
        const QPoint tip = hinge + QPoint(leafDirection.x() * radiusX, leafDirection.y() * radiusY);
        // The wall is opened before the leaf and arc are drawn, so that the erasing stroke does
        // not cut into them at the hinge.
        eraseLine(hinge, opened);
        setPen(m_color, m_drawing.PenWidth + 1, Qt::SolidLine);
        line(hinge, tip);
        setPen(m_color, m_drawing.PenWidth, Qt::SolidLine);
        // Qt's angles run counter-clockwise with y up; the quarter between leaf and opening.
        const auto degrees = [](QPoint direction) {
            return static_cast<int>(std::lround(std::atan2(-direction.y(), direction.x()) * 180 / std::numbers::pi));
        };
        const int from = degrees(leafDirection);
        int span = degrees(openingDirection) - from;
        // Brings the span into -180 to 179, so the arc takes the short way. A top-wall door hinged
        // right and swinging in has its leaf at -90 and its opening at 180: the raw 270 becomes
        // -90, a quarter turn instead of three.
        span = (span + 540) % 360 - 180;
        const QRect square(hinge.x() - radiusX, hinge.y() - radiusY, 2 * radiusX, 2 * radiusY);
        // Qt counts arc angles in sixteenths of a degree: 90 degrees is passed as 1440.
        m_canvas.drawArc(square, from * 16, span * 16);
    }

    void drawOpeningStrip(const Wall &wall, double start, double length)
    {
        const QColor pen = m_color;
        m_color = m_erase;
        setPen(m_erase, m_drawing.PenWidth, Qt::SolidLine);
        DrawRectFrame(at(wall, start, -OpeningHalfDepth), at(wall, start + length, OpeningHalfDepth));
        m_color = pen;
        setPen(m_color, m_drawing.PenWidth, Qt::SolidLine);
        // The end strokes follow the erasing frame, whose short sides run along the same lines and
        // would wipe them out.
        line(at(wall, start, -OpeningHalfDepth), at(wall, start, OpeningHalfDepth));
        line(at(wall, start + length, -OpeningHalfDepth), at(wall, start + length, OpeningHalfDepth));
    }

    // The distances are negated because a wing wall stands inside its host: distance 3 and length
    // 2 put it between 3 and 5 ft in from the wall.
    void drawWingWall(const Wall &wall, double start, double thickness, double distance, double length)
    {
        const QPoint corner = at(wall, start, -distance);
        QPoint far = at(wall, start + thickness, -(distance + length));
        // A wing wall without thickness still shows: one pixel wide.
        if (alongPixels(wall, thickness) == 0)
            far += wall.along;
        DrawRectFrame(corner, far);
    }

    const AreaSectionsDrawing &m_drawing;
    QPainter &m_canvas;
    const QColor m_erase;
    double m_pixelsPerFootX = 0;
    double m_pixelsPerFootY = 0;
    FeetRect m_main;
    QColor m_color = Qt::black;
    // Empty until the first level-2 section has been drawn.
    std::optional<Section> m_host;
};

} // namespace

// The table is opened before the canvas is touched. An area whose rows give no extent still gets
// its background, but no plan.
void DrawAreaSections(const AreaSectionsDrawing &drawing)
{
    QPainter &canvas = *drawing.Canvas;
    AreaSectionsTable table(drawing.DatabaseName, drawing.AreaID);
    const PainterStateScope state(canvas);
    if (drawing.FillBackground)
        canvas.fillRect(QRect(QPoint(drawing.Left, drawing.Top),
                            QPoint(drawing.Left + drawing.Width - 1, drawing.Top + drawing.Height)),
            canvas.brush());
    db::Dataset &rows = table.rows();
    PlanExtents extents;
    // This pass has to finish before the painter exists, since any row can widen the plan and so
    // change the scale.
    for (rows.first(); !rows.eof(); rows.next())
        extents.add(Section::fromRecord(rows));
    if (extents.width() > 0 && extents.height() > 0) {
        PlanPainter plan(drawing, extents);
        for (rows.first(); !rows.eof(); rows.next())
            plan.draw(Section::fromRecord(rows));
    }
    table.close();
}

} // namespace estimate
