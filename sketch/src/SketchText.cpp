// The sketch text: reading, writing, and the two file kinds of the surface.
#include "sketch/SketchSurface.h"

#include "SketchIni.h"
#include "SketchZoom.h"

#include <files/Paths.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QImage>
#include <QPainter>

#include <fstream>
#include <iterator>
#include <system_error>

namespace sketch {

namespace {

// Converts a sketch between the surface's members and an ini-style text, and saves it as that text
// or as a cropped BMP picture. Canvas settings have a section of their own; objects lie in
// sections numbered from 0. Loading parses the text with SketchIni and lets SketchTextReader
// replace the surface's settings and objects; saving runs SketchTextWriter over what the target
// file already holds and writes the result back. Reader and writer spell the same keys separately,
// so a key changed in one has to change in the other. The picture path changes the surface's own
// zoom, size and grid for the painting, then puts them back.
constexpr std::string_view CanvasSection = "Canvas";
constexpr std::string_view ObjTypeKey = "ObjType";
// Ends the object list. It is also the fallback for a section without an ObjType, so a gap in the
// numbering stops the reading just as a written marker does.
constexpr std::int32_t EndMarker = -1;
// Bounds the indexes into RegPts and RealPts in reader and writer, so neither array may hold fewer
// points than this.
constexpr int StoredPoints = 4;
constexpr int BitmapStartSize = 300;
// A thick outline reaches this far past the polygon an object records.
constexpr int BitmapMargin = 2;

std::string sectionName(std::size_t index)
{
    return std::to_string(index);
}

std::string numbered(std::string_view key, int number)
{
    return std::string(key) + std::to_string(number);
}

// Gives null for a type outside the four cases, which SketchTextReader::read relies on to pass
// over a section. A new object type needs a case here before it can be loaded.
std::unique_ptr<TQKDrawObject> newObjectOf(std::int32_t objType)
{
    switch (objType) {
    case otRectangle:
        return std::make_unique<TQKDrawRectObject>();
    case otText:
        return std::make_unique<TQKDrawTextObject>();
    case otLine:
        return std::make_unique<TQKDrawDimLineObject>();
    case otEllipse:
        return std::make_unique<TQKDrawEllipseObject>();
    default:
        return nullptr;
    }
}

// Returns an empty string for a file that does not exist, so a first save starts from nothing. A
// file that exists but cannot be opened or read throws instead; otherwise a save would take it for
// an empty one and drop what it holds.
std::string sketchFileBytes(const std::filesystem::path &fileName)
{
    std::error_code error;
    if (!std::filesystem::exists(fileName, error))
        return {};
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad())
        throw platform::FileError("Cannot read the file \"" + files::displayName(fileName) + "\"");
    return bytes;
}

// In place: the file may be the temporary file another step holds.
void writeFileBytes(const std::filesystem::path &fileName, std::string_view bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may leave the stream only on closing. Testing the stream after close lets one
    // check catch a failed open, write or flush.
    out.close();
    if (!out)
        throw platform::FileError("Cannot write the file \"" + files::displayName(fileName) + "\"");
}

} // namespace

// ---- Reading ----------------------------------------------------------------------------------

class SketchTextReader
{
public:
    // Takes sections 0, 1, 2 and so on until the type is the end marker. An unknown type is
    // skipped but uses up its number: if section 1 is unknown, sections 0 and 2 become
    // m_objects[0] and m_objects[1], and the next save writes the latter as section 1.
    static void read(SketchSurface &surface, const SketchIni &ini)
    {
        readCanvas(surface, ini.section(CanvasSection));
        // Follows readCanvas so that the size is worked out with the virtual size and zoom just
        // read.
        surface.UpdateSize(true);
        surface.m_objects.clear();
        for (std::size_t index = 0;; ++index) {
            const IniSection *section = ini.section(sectionName(index));
            const std::int32_t objType = readInteger(section, ObjTypeKey, EndMarker);
            if (objType == EndMarker)
                break;
            // An object type this program does not know takes nothing from its section.
            if (std::unique_ptr<TQKDrawObject> object = newObjectOf(objType)) {
                object->ObjType = objType;
                readObject(*object, section);
                surface.m_objects.push_back(std::move(object));
            }
        }
        surface.Repaint();
    }

private:
    static void readCanvas(SketchSurface &surface, const IniSection *canvas)
    {
        surface.m_virtualSize = readInteger(canvas, "VirtualSize", 960);
        surface.m_unitsPerDot = readFloat(canvas, "UnitsPerDOT", 24);
        surface.m_showGrid = readBool(canvas, "ShowGrid", true);
        surface.m_joinObjects = readBool(canvas, "JoinObjects", false);
        surface.m_zoom = readFloat(canvas, "Canvas_Zoom", 100);
        surface.CurrentBrushStyle = NameToBrushStyle(readString(canvas, "CurrentBrushStyle", "bsClear"));
        surface.CurrentBrushColor = readInteger(canvas, "CurrentBrushColor", 0);
        // Has to precede CurrentThick, which tests the pen style read here.
        surface.CurrentPenStyle = NameToPenStyle(readString(canvas, "CurrentPenStyle", "psSolid"));
        surface.CurrentPenColor = readInteger(canvas, "CurrentPenColor", 0);
        TQKFont &font = surface.CurrentFont;
        font.Name = readString(canvas, "CurrentFontName", "Arial");
        font.Color = readInteger(canvas, "CurrentFontColor", 0);
        font.Size = readInteger(canvas, "CurrentFontSize", 26);
        font.Bold = readBool(canvas, "CurrentFontBold", false);
        font.Italic = readBool(canvas, "CurrentFontItalic", false);
        font.UnderLine = readBool(canvas, "CurrentFontUnderLine", false);
        font.StrikeOut = readBool(canvas, "CurrentFontStrikeOut", false);
        surface.CurrentTextLocation = readInteger(canvas, "CurrentTextLocation", 0);
        surface.CurrentText = readString(canvas, "CurrentText", "");
        surface.CurrentAngle = readInteger(canvas, "CurrentAngle", 0);
        // Thick lines are solid: a thick flag beside another pen style is not taken.
        surface.CurrentThick = surface.CurrentPenStyle == psSolid && readBool(canvas, "CurrentThick", false);
        surface.ScaleMode = readBool(canvas, "fScaleMode", false);
    }

    // An absent key gets the fallback given here, not the canvas's current tool setting. The two
    // sets differ: without its key, PenStyle is psClear here but psSolid for the canvas, and
    // TextLocation is 1 here but 0 there.
    static void readObject(TQKDrawObject &object, const IniSection *section)
    {
        object.LineMode = readInteger(section, "LineMode", 1);
        object.TextLocation = readInteger(section, "TextLocation", 1);
        object.Text = readString(section, "Text", "");
        object.Angle = readInteger(section, "Angle", 0);
        // Every object has four points of each kind: further points are not read, missing ones
        // stay 0.
        const int regPoints = std::min(readInteger(section, "NumberOfRegPts", StoredPoints), StoredPoints);
        // A count of 0 or less reads nothing, and a count of 9 is cut to 4, so the index stays
        // within RegPts[0] to RegPts[3]. The keys count from 1, the array from 0.
        for (int k = 1; k <= regPoints; ++k)
            object.RegPts[static_cast<std::size_t>(k - 1)] = QPoint(
                readInteger(section, numbered("RegPtsX", k), 0), readInteger(section, numbered("RegPtsY", k), 0));
        const int realPoints = std::min(readInteger(section, "NumberOfRealPts", StoredPoints), StoredPoints);
        for (int k = 1; k <= realPoints; ++k)
            object.RealPts[static_cast<std::size_t>(k - 1)] =
                QPointF(readFloat(section, numbered("RealPtsX", k), 0), readFloat(section, numbered("RealPtsY", k), 0));
        object.AnchorX = readFloat(section, "AnchorX", 0);
        object.AnchorY = readFloat(section, "AnchorY", 0);
        object.BrushStyle = NameToBrushStyle(readString(section, "BrushStyle", "bsClear"));
        object.BrushColor = readInteger(section, "BrushColor", 0);
        object.PenStyle = NameToPenStyle(readString(section, "PenStyle", "psClear"));
        object.PenColor = readInteger(section, "PenColor", 0);
        TQKFont &font = object.GetFont();
        font.Name = readString(section, "FontName", "Arial");
        font.Color = readInteger(section, "FontColor", 0);
        font.Size = readInteger(section, "FontSize", 26);
        font.Bold = readBool(section, "FontBold", false);
        font.Italic = readBool(section, "FontItalic", false);
        font.UnderLine = readBool(section, "FontUnderLine", false);
        font.StrikeOut = readBool(section, "FontStrikeOut", false);
        object.Visible = readBool(section, "Visible", true);
        object.Thick = readBool(section, "Thick", false);
        // Selection and region are not part of the text, so a loaded object starts with neither.
        object.Selected = false;
        object.Region.reset();
    }
};

void SketchSurface::LoadSketchText(std::string_view text)
{
    // The parse is finished before read touches the surface, so an exception from it leaves the
    // sketch as it was.
    SketchTextReader::read(*this, SketchIni::parse(text));
}

// ---- Writing ----------------------------------------------------------------------------------

class SketchTextWriter
{
public:
    // Sets the keys it names and removes nothing, so whatever else ini holds stays. Two objects
    // fill sections 0 and 1 and leave -1 as the type in section 2.
    static void write(const SketchSurface &surface, SketchIni &ini)
    {
        writeCanvas(surface, ini.sectionForWriting(CanvasSection));
        for (std::size_t index = 0; index < surface.m_objects.size(); ++index) {
            writeObject(*surface.m_objects[index], ini.sectionForWriting(sectionName(index)));
            // The next section starts as the end marker; the next object's type replaces it.
            writeInteger(ini.sectionForWriting(sectionName(index + 1)), ObjTypeKey, EndMarker);
        }
    }

private:
    static void writeCanvas(const SketchSurface &surface, IniSection &canvas)
    {
        writeInteger(canvas, "VirtualSize", surface.m_virtualSize);
        writeFloat(canvas, "UnitsPerDOT", surface.m_unitsPerDot);
        writeBool(canvas, "ShowGrid", surface.m_showGrid);
        writeBool(canvas, "JoinObjects", surface.m_joinObjects);
        writeFloat(canvas, "Canvas_Zoom", surface.m_zoom);
        writeString(canvas, "CurrentBrushStyle", BrushStyleToName(surface.CurrentBrushStyle));
        writeInteger(canvas, "CurrentBrushColor", surface.CurrentBrushColor);
        writeString(canvas, "CurrentPenStyle", PenStyleToName(surface.CurrentPenStyle));
        writeInteger(canvas, "CurrentPenColor", surface.CurrentPenColor);
        const TQKFont &font = surface.CurrentFont;
        writeString(canvas, "CurrentFontName", font.Name);
        writeInteger(canvas, "CurrentFontColor", font.Color);
        writeInteger(canvas, "CurrentFontSize", font.Size);
        writeBool(canvas, "CurrentFontBold", font.Bold);
        writeBool(canvas, "CurrentFontItalic", font.Italic);
        writeBool(canvas, "CurrentFontUnderLine", font.UnderLine);
        writeBool(canvas, "CurrentFontStrikeOut", font.StrikeOut);
        writeInteger(canvas, "CurrentTextLocation", surface.CurrentTextLocation);
        writeString(canvas, "CurrentText", surface.CurrentText);
        writeInteger(canvas, "CurrentAngle", surface.CurrentAngle);
        writeBool(canvas, "CurrentThick", surface.CurrentThick);
        writeBool(canvas, "fScaleMode", surface.ScaleMode);
    }

    static void writeObject(const TQKDrawObject &object, IniSection &section)
    {
        writeInteger(section, ObjTypeKey, object.ObjType);
        writeInteger(section, "LineMode", object.LineMode);
        writeInteger(section, "TextLocation", object.TextLocation);
        writeString(section, "Text", object.Text);
        writeInteger(section, "Angle", object.Angle);
        writeInteger(section, "NumberOfRegPts", StoredPoints);
        for (int k = 1; k <= StoredPoints; ++k) {
            const QPoint point = object.RegPts[static_cast<std::size_t>(k - 1)];
            writeInteger(section, numbered("RegPtsX", k), point.x());
            writeInteger(section, numbered("RegPtsY", k), point.y());
        }
        writeInteger(section, "NumberOfRealPts", StoredPoints);
        for (int k = 1; k <= StoredPoints; ++k) {
            const QPointF point = object.RealPts[static_cast<std::size_t>(k - 1)];
            writeFloat(section, numbered("RealPtsX", k), point.x());
            writeFloat(section, numbered("RealPtsY", k), point.y());
        }
        writeFloat(section, "AnchorX", object.AnchorX);
        writeFloat(section, "AnchorY", object.AnchorY);
        writeString(section, "BrushStyle", BrushStyleToName(object.BrushStyle));
        writeInteger(section, "BrushColor", object.BrushColor);
        writeString(section, "PenStyle", PenStyleToName(object.PenStyle));
        writeInteger(section, "PenColor", object.PenColor);
        const TQKFont &font = object.GetFont();
        writeString(section, "FontName", font.Name);
        writeInteger(section, "FontColor", font.Color);
        writeInteger(section, "FontSize", font.Size);
        writeBool(section, "FontBold", font.Bold);
        writeBool(section, "FontItalic", font.Italic);
        writeBool(section, "FontUnderLine", font.UnderLine);
        writeBool(section, "FontStrikeOut", font.StrikeOut);
        writeBool(section, "Visible", object.Visible);
        writeBool(section, "Thick", object.Thick);
    }
};

std::string SketchSurface::SketchText() const
{
    // Starts from an empty ini, so the text holds this sketch and nothing else, unlike a save over
    // an existing file.
    SketchIni ini;
    SketchTextWriter::write(*this, ini);
    return ini.bytes();
}

// ---- Files ------------------------------------------------------------------------------------

void SketchSurface::SaveSketchToFile(const std::filesystem::path &FileName, int, int Kind)
{
    if (Kind == SketchTextKind) {
        // What the file already holds stays unless the sketch overwrites it.
        SketchIni ini = SketchIni::parse(sketchFileBytes(FileName));
        // Say the file held five objects and the sketch now has two: sections 0 and 1 are
        // rewritten and section 2 gets type -1. Sections 3 and 4 stay in the file, but reading
        // ends at 2. The old content has to be read before this point, since writeFileBytes
        // truncates the file.
        SketchTextWriter::write(*this, ini);
        writeFileBytes(FileName, ini.bytes());
    } else if (Kind == BitmapKind) {
        saveBitmap(FileName);
    }
}

void SketchSurface::LoadSketchFromFile(const std::filesystem::path &FileName, int Kind)
{
    // A missing file reads as empty text, which clears the sketch and puts the canvas at its
    // defaults. Other kinds, the bitmap included, load nothing and only repaint.
    if (Kind == SketchTextKind)
        LoadSketchText(sketchFileBytes(FileName));
    else
        Repaint();
}

void SketchSurface::saveBitmap(const std::filesystem::path &FileName)
{
    // The selection is not restored afterwards: saving a picture leaves nothing selected.
    DeselectAll();
    const int startSize = m_startSize;
    const double zoom = m_zoom;
    const bool showGrid = m_showGrid;
    m_startSize = BitmapStartSize;
    m_zoom = FullZoom;
    m_showGrid = false;
    // Brings m_surfaceWidth and m_surfaceHeight in line with the values set above, before the
    // image is sized from them.
    UpdateSize(false);

    QImage canvas(std::max(m_surfaceWidth, 1), std::max(m_surfaceHeight, 1), QImage::Format_RGB32);
    {
        // The painter has a block of its own so that it has finished with the image before the
        // image is copied.
        QPainter painter(&canvas);
        DrawSketch(painter);
    }
    QRect covered;
    for (const auto &object : m_objects) {
        QRect box;
        // Each point counts as one pixel. Points from (10,20) to (110,70) give a box 101 wide and
        // 51 high; with the margin of 2 the cut becomes 105 by 55, starting at (8,18).
        for (const QPoint point : object->RegPts)
            box |= QRect(point, QSize(1, 1));
        covered |= box;
    }
    covered = covered.isNull()
        ? canvas.rect()
        : covered.adjusted(-BitmapMargin, -BitmapMargin, BitmapMargin, BitmapMargin) & canvas.rect();
    // Objects lying wholly outside the image leave nothing after the clipping; the whole image is
    // kept then, as for a sketch without objects.
    if (covered.isEmpty())
        covered = canvas.rect();

    // Put back before the file is written, so a failed save leaves the surface at its own zoom,
    // size and grid.
    m_startSize = startSize;
    m_zoom = zoom;
    m_showGrid = showGrid;
    UpdateSize(true);
    if (!canvas.copy(covered).save(QString::fromStdString(FileName.string()), "BMP"))
        throw platform::FileError("Cannot write the file \"" + files::displayName(FileName) + "\"");
}

} // namespace sketch
