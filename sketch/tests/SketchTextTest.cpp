// The sketch text: what a text reads as, the text a known sketch writes, and round trips.
#include "SketchTestSupport.h"

#include <testcases/TestCases.h>

#include <core/Misc_Funcs.h>
#include <text/Errors.h>
#include <text/Format.h>

#include <QImage>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

namespace {

using sketch::SketchSurface;
using sketch::TQKDrawObject;
using namespace sketch;

// One row of the reading table: the text is loaded into a fresh surface, then expect checks that
// surface. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct ReadCase
{
    const char *name;
    std::string text; // "\n" becomes CR LF
    std::function<void(const SketchSurface &)> expect;
};

// Puts a CR before every LF and copies the rest. Rows therefore use a bare "\n"; a "\r\n" in a row
// would turn into "\r\r\n". A lone CR passes through unchanged, which the
// LoneCarriageReturnsEndLines row relies on.
std::string withCrLf(std::string text)
{
    std::string result;
    for (const char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// at() throws on a bad index instead of reading past the end. The reference is good only while the
// surface still holds the object.
const TQKDrawObject &object(const SketchSurface &surface, std::size_t index)
{
    return *surface.Objects().at(index);
}

const ReadCase readCases[] = {
    {"EmptyTextIsTheDefaultCanvas", "",
        [](const SketchSurface &s) {
            // With no keys to read, every value checked here is a default. Rows below that expect
            // 960, 24 or 100 after a bad value rest on the same numbers.
            EXPECT_EQ(s.VirtualSize(), 960);
            EXPECT_EQ(s.UnitsPerDot(), 24);
            EXPECT_TRUE(s.ShowGrid());
            EXPECT_FALSE(s.JoinObjects());
            EXPECT_EQ(s.Zoom(), 100);
            EXPECT_TRUE(s.Objects().empty());
            EXPECT_EQ(s.CurrentBrushStyle, bsClear);
            EXPECT_EQ(s.CurrentPenStyle, psSolid);
            EXPECT_EQ(s.CurrentFont, TQKFont{});
            EXPECT_EQ(s.CurrentTextLocation, 0);
            EXPECT_FALSE(s.ScaleMode);
        }},
    {"EqualsSignInsideATextStays", "[0]\nObjType=3\nText=Room = 12 x 10\n[1]\nObjType=-1\n",
        [](const SketchSurface &s) {
            // ASSERT returns from this lambda on failure, so the object is not looked up when it
            // does not exist.
            ASSERT_EQ(s.Objects().size(), 1u);
            // The first equals sign splits key from value; later ones belong to the value.
            EXPECT_EQ(object(s, 0).Text, "Room = 12 x 10");
        }},
    {"SurroundingBlanksAreLost", "[Canvas]\nCurrentText =  Hall  \n[0]\n  ObjType = 3  \nText=  Den \n",
        [](const SketchSurface &s) {
            // Blanks are dropped at both ends of a value, and around the key too: "  ObjType = 3
            // " below still gives a text object.
            EXPECT_EQ(s.CurrentText, "Hall");
            ASSERT_EQ(s.Objects().size(), 1u);
            EXPECT_EQ(object(s, 0).Text, "Den");
        }},
    {"BrushNamesMatchWithCasePenNamesWithout",
        "[Canvas]\nCurrentBrushStyle=BSSOLID\nCurrentPenStyle=PSDOT\n"
        "[0]\nObjType=2\nBrushStyle=bsCross\nPenStyle=psdashdot\n"
        "[1]\nObjType=2\nBrushStyle=bsdiagcross\nPenStyle=Wavy\n",
        [](const SketchSurface &s) {
            // BSSOLID differs from bsSolid in case, so it counts as unknown and gives bsClear,
            // while PSDOT is still found as psDot.
            EXPECT_EQ(s.CurrentBrushStyle, bsClear);
            EXPECT_EQ(s.CurrentPenStyle, psDot);
            ASSERT_EQ(s.Objects().size(), 2u);
            EXPECT_EQ(object(s, 0).BrushStyle, bsCross);
            EXPECT_EQ(object(s, 0).PenStyle, psDashDot);
            EXPECT_EQ(object(s, 1).BrushStyle, bsClear);
            // An unknown pen name is the first style, while a missing one is "psClear".
            EXPECT_EQ(object(s, 1).PenStyle, psSolid);
        }},
    {"ReadingStopsAtTheFirstMissingSection", "[0]\nObjType=5\n[2]\nObjType=2\n",
        [](const SketchSurface &s) {
            // Sections are looked up by consecutive number. [1] is absent, so the well-formed [2]
            // is never reached.
            ASSERT_EQ(s.Objects().size(), 1u);
            EXPECT_EQ(object(s, 0).ObjType, otEllipse);
            // ObjType decides the class that is created, not just the field's value, so the
            // dynamic type is checked as well.
            EXPECT_NE(dynamic_cast<const TQKDrawEllipseObject *>(&object(s, 0)), nullptr);
        }},
    {"UnknownTypeIsSkippedAndReadingGoesOn", "[0]\nObjType=9\n[1]\nObjType=4\n[2]\nObjType=3\n[3]\nObjType=-1\n",
        [](const SketchSurface &s) {
            // Type 9 creates no object but does not end the reading. The list closes up: object 0
            // comes from [1] and object 1 from [2], so an index need not equal its section number.
            // The -1 section adds nothing.
            ASSERT_EQ(s.Objects().size(), 2u);
            EXPECT_NE(dynamic_cast<const TQKDrawDimLineObject *>(&object(s, 0)), nullptr);
            EXPECT_NE(dynamic_cast<const TQKDrawTextObject *>(&object(s, 1)), nullptr);
        }},
    {"BoldItalicCanvasFont", "[Canvas]\nCurrentFontBold=1\nCurrentFontItalic=1\nCurrentFontName=Verdana\n",
        [](const SketchSurface &s) {
            EXPECT_TRUE(s.CurrentFont.Bold);
            EXPECT_TRUE(s.CurrentFont.Italic);
            EXPECT_FALSE(s.CurrentFont.UnderLine);
            EXPECT_FALSE(s.CurrentFont.StrikeOut);
            EXPECT_EQ(s.CurrentFont.Name, "Verdana");
        }},
    {"CommaAndPointAreBothDecimalSeparators",
        "[Canvas]\nUnitsPerDOT=12,5\nCanvas_Zoom=62.5\n[0]\nObjType=2\nRealPtsX1=1,25E2\nRealPtsY1=-0,5\n"
        "RealPtsX2=1.234,5\n",
        [](const SketchSurface &s) {
            EXPECT_EQ(s.UnitsPerDot(), 12.5);
            EXPECT_EQ(s.Zoom(), 62.5);
            ASSERT_EQ(s.Objects().size(), 1u);
            // A comma works together with an exponent: 1,25E2 is 1.25 * 100 = 125.
            EXPECT_EQ(object(s, 0).RealPts[0], QPointF(125, -0.5));
            // Two separators are no number: the key's default.
            EXPECT_EQ(object(s, 0).RealPts[1].x(), 0);
        }},
    {"ObjectKeysHaveTheirOwnDefaults", "[Canvas]\n[0]\nObjType=4\n",
        [](const SketchSurface &s) {
            ASSERT_EQ(s.Objects().size(), 1u);
            const TQKDrawObject &line = object(s, 0);
            // An object's defaults are not the canvas's. A missing TextLocation is 1 here but 0
            // for the canvas, and a missing pen style is psClear here but psSolid there.
            EXPECT_EQ(line.LineMode, 1);
            EXPECT_EQ(line.TextLocation, 1);
            EXPECT_EQ(line.PenStyle, psClear);
            EXPECT_EQ(line.BrushStyle, bsClear);
            EXPECT_TRUE(line.Visible);
            EXPECT_FALSE(line.Thick);
            EXPECT_FALSE(line.Selected);
            EXPECT_FALSE(line.Region.has_value());
            EXPECT_EQ(line.GetFont(), TQKFont{});
            EXPECT_EQ(s.CurrentTextLocation, 0);
        }},
    {"BadValuesTakeTheDefault",
        "[Canvas]\nVirtualSize=abc\nCanvas_Zoom=\nUnitsPerDOT=nan\nShowGrid=yes\nCurrentFontSize=$1A\n"
        "CurrentBrushColor=0x0000FF\nCurrentPenColor=99999999999\n",
        [](const SketchSurface &s) {
            // "abc", an empty value, "nan" and "yes" are no numbers, so these four keys fall back
            // to 960, 100, 24 and true.
            EXPECT_EQ(s.VirtualSize(), 960);
            EXPECT_EQ(s.Zoom(), 100);
            EXPECT_EQ(s.UnitsPerDot(), 24);
            EXPECT_TRUE(s.ShowGrid());
            // Hexadecimal is accepted in both notations: $1A is 1 * 16 + 10 = 26, and 0x0000FF
            // below is 255. The pen colour 99999999999 does not fit in 32 bits and becomes the
            // default 0.
            EXPECT_EQ(s.CurrentFont.Size, 26);
            EXPECT_EQ(s.CurrentBrushColor, 255);
            EXPECT_EQ(s.CurrentPenColor, 0);
        }},
    {"ThickOnlyWithASolidPen", "[Canvas]\nCurrentPenStyle=psDash\nCurrentThick=1\n",
        [](const SketchSurface &s) {
            EXPECT_EQ(s.CurrentPenStyle, psDash);
            // The stored 1 is dropped because the pen is dashed. The next row shows the same 1
            // kept when the pen style is left at its solid default.
            EXPECT_FALSE(s.CurrentThick);
        }},
    {"ThickWithTheDefaultPen", "[Canvas]\nCurrentThick=1\n",
        [](const SketchSurface &s) { EXPECT_TRUE(s.CurrentThick); }},
    {"PointCountsBoundTheReading",
        "[0]\nObjType=2\nNumberOfRegPts=9\nRegPtsX4=7\nRegPtsX5=8\nNumberOfRealPts=2\nRealPtsX1=1\nRealPtsX2=2\n"
        "RealPtsX3=3\nRealPtsX4=4\n"
        "[1]\nObjType=2\nNumberOfRealPts=-3\nRealPtsX1=5\n",
        [](const SketchSurface &s) {
            // Keys count points from 1 and the arrays from 0, and an object has four points. A
            // count of 9 still reads X4 into RegPts[3] and ignores X5. A count of 2 leaves X3 and
            // X4 unread although they are in the text, and -3 reads no point at all.
            ASSERT_EQ(s.Objects().size(), 2u);
            EXPECT_EQ(object(s, 0).RegPts[3].x(), 7);
            EXPECT_EQ(object(s, 0).RealPts[1].x(), 2);
            EXPECT_EQ(object(s, 0).RealPts[2].x(), 0);
            EXPECT_EQ(object(s, 0).RealPts[3].x(), 0);
            EXPECT_EQ(object(s, 1).RealPts[0].x(), 0);
        }},
    {"NamesMatchWithoutCaseCommentsAndStrayLinesSkipped",
        "; a comment\nstray=line before any section\n[CANVAS]\nvirtualsize=120\n;ShowGrid=0\n[0]\nOBJTYPE=2\nno "
        "equals\n"
        "[1]\n",
        [](const SketchSurface &s) {
            EXPECT_EQ(s.VirtualSize(), 120);
            // The ShowGrid=0 line starts with a semicolon, so it is a comment and the default
            // stays.
            EXPECT_TRUE(s.ShowGrid());
            // The last section, [1], has no ObjType and adds no object.
            EXPECT_EQ(s.Objects().size(), 1u);
        }},
    {"LoneCarriageReturnsEndLines", std::string("[Canvas]\rVirtualSize=48\r[0]\rObjType=3\rText=Bath\r"),
        [](const SketchSurface &s) {
            // This row has no LF, so withCrLf leaves it alone and the reader meets bare CRs as
            // line ends.
            EXPECT_EQ(s.VirtualSize(), 48);
            ASSERT_EQ(s.Objects().size(), 1u);
            EXPECT_EQ(object(s, 0).Text, "Bath");
        }},
};

class SketchTextReadTest : public sketchtest::SketchTestWithParam<ReadCase>
{
};

CASE_TEST(SketchTextReadTest, ReadsAsTheFormatSays)
{
    // A new surface for every row keeps values of an earlier row from passing as defaults.
    SketchSurface surface;
    surface.LoadSketchText(withCrLf(GetParam().text));
    GetParam().expect(surface);
}

INSTANTIATE_CASES(Cases, SketchTextReadTest, readCases,
    [](const testing::TestParamInfo<ReadCase> &row) { return std::string(row.param.name); });

// The sketch of texts/known-sketch.txt, built field by field.
void buildKnownSketch(SketchSurface &surface)
{
    // Loading comes first because it also sets the Current fields, giving defaults to those whose
    // keys are absent; done later it would undo the assignments below.
    surface.LoadSketchText("[Canvas]\r\nVirtualSize=480\r\nUnitsPerDOT=12\r\nCanvas_Zoom=50\r\nfScaleMode=1\r\n");
    surface.CurrentBrushStyle = bsSolid;
    surface.CurrentBrushColor = 255;
    surface.CurrentPenStyle = psDot;
    surface.CurrentPenColor = 0x008000;
    surface.CurrentFont = TQKFont{"Times New Roman", 0xFF0000, 12, true, false, true, false};
    surface.CurrentTextLocation = -5;
    // The line break is deliberate: it is written as a blank, so this text reads back as "Hall
    // way".
    surface.CurrentText = "Hall\nway";
    surface.CurrentAngle = 90;
    // Reading drops thickness unless the pen is solid, and the pen here is psDot, so true would
    // not survive a round trip.
    surface.CurrentThick = false;

    auto rectangle = std::make_unique<TQKDrawRectObject>();
    rectangle->ObjType = otRectangle;
    rectangle->RegPts = {QPoint(24, 48), QPoint(24, 96), QPoint(120, 96), QPoint(120, 48)};
    // These are the RegPts values halved, but in another order. RegPts go round the rectangle,
    // while RealPts start with two opposite corners: (12, 24) matches RegPts[0] and (60, 48)
    // matches RegPts[2].
    rectangle->RealPts = {QPointF(12, 24), QPointF(60, 48), QPointF(12, 48), QPointF(60, 24)};
    rectangle->BrushStyle = bsDiagCross;
    rectangle->BrushColor = 0xC0C0C0;
    rectangle->PenStyle = psSolid;
    rectangle->Visible = true;
    rectangle->Thick = true;
    surface.Objects().push_back(std::move(rectangle));

    auto line = std::make_unique<TQKDrawDimLineObject>();
    line->ObjType = otLine;
    line->LineMode = 2;
    line->TextLocation = -10;
    line->Text = "Room = 12 x 10";
    line->RegPts = {QPoint(0, 0), QPoint(0, -43), QPoint(301, -43), QPoint(301, 0)};
    // 1/3 has no finite decimal form and 2.5e-7 is very small, so these two show how many digits
    // the text keeps.
    line->RealPts = {QPointF(1.0 / 3.0, 0), QPointF(150.5, 2.5e-7), QPointF(0, 0), QPointF(0, 0)};
    line->AnchorX = 1.5;
    line->AnchorY = -2.25;
    line->BrushStyle = bsClear;
    line->PenStyle = psDashDotDot;
    line->PenColor = 0x808080;
    line->SetFont(TQKFont{"Courier New", 255, 10, false, true, false, true});
    line->Visible = false;
    line->Selected = true; // not stored
    surface.Objects().push_back(std::move(line));
}

class SketchTextWriteTest : public sketchtest::SketchTest
{
};

TEST_F(SketchTextWriteTest, KnownSketchWritesTheCheckedInText)
{
    SketchSurface surface;
    buildKnownSketch(surface);
    // The comparison is byte for byte, line ends included, so a change to buildKnownSketch or to
    // the written format needs the checked-in file changed with it.
    EXPECT_EQ(surface.SketchText(), sketchtest::fileText(sketchtest::testFile("texts/known-sketch.txt")));
}

TEST_F(SketchTextWriteTest, EveryStoredFieldRoundTrips)
{
    SketchSurface written;
    buildKnownSketch(written);
    // A separate surface makes sure that what is compared below came through the text.
    SketchSurface read;
    read.LoadSketchText(written.SketchText());

    // These numbers repeat the text loaded at the top of buildKnownSketch and must change together
    // with it.
    EXPECT_EQ(read.VirtualSize(), 480);
    EXPECT_EQ(read.UnitsPerDot(), 12);
    EXPECT_EQ(read.Zoom(), 50);
    EXPECT_TRUE(read.ScaleMode);
    EXPECT_EQ(read.CurrentBrushStyle, written.CurrentBrushStyle);
    EXPECT_EQ(read.CurrentBrushColor, written.CurrentBrushColor);
    EXPECT_EQ(read.CurrentPenStyle, written.CurrentPenStyle);
    EXPECT_EQ(read.CurrentPenColor, written.CurrentPenColor);
    EXPECT_EQ(read.CurrentFont, written.CurrentFont);
    EXPECT_EQ(read.CurrentTextLocation, written.CurrentTextLocation);
    // Compared with a literal, since the written surface still holds the line break.
    EXPECT_EQ(read.CurrentText, "Hall way");
    EXPECT_EQ(read.CurrentAngle, written.CurrentAngle);
    ASSERT_EQ(read.Objects().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const TQKDrawObject &a = *written.Objects()[i];
        const TQKDrawObject &b = *read.Objects()[i];
        EXPECT_EQ(b.ObjType, a.ObjType);
        EXPECT_EQ(b.LineMode, a.LineMode);
        EXPECT_EQ(b.TextLocation, a.TextLocation);
        EXPECT_EQ(b.Text, a.Text);
        EXPECT_EQ(b.Angle, a.Angle);
        EXPECT_EQ(b.RegPts, a.RegPts);
        for (std::size_t k = 0; k < 4; ++k) {
            // Fifteen significant digits are what the text keeps.
            EXPECT_NEAR(b.RealPts[k].x(), a.RealPts[k].x(), 1e-14) << i << " " << k;
            EXPECT_NEAR(b.RealPts[k].y(), a.RealPts[k].y(), 1e-14) << i << " " << k;
        }
        // 1.5 and -2.25 are exact both in binary and in a few decimal digits, so the anchors need
        // no tolerance.
        EXPECT_EQ(b.AnchorX, a.AnchorX);
        EXPECT_EQ(b.AnchorY, a.AnchorY);
        EXPECT_EQ(b.BrushStyle, a.BrushStyle);
        EXPECT_EQ(b.BrushColor, a.BrushColor);
        EXPECT_EQ(b.PenStyle, a.PenStyle);
        EXPECT_EQ(b.PenColor, a.PenColor);
        EXPECT_EQ(b.GetFont(), a.GetFont());
        EXPECT_EQ(b.Visible, a.Visible);
        EXPECT_EQ(b.Thick, a.Thick);
        // The line was selected when written, so this shows that selection stays out of the text.
        EXPECT_FALSE(b.Selected);
    }
    // Writing the read sketch again must give the same text. This also covers stored fields not
    // compared above, such as CurrentThick.
    EXPECT_EQ(read.SketchText(), written.SketchText());
}

TEST_F(SketchTextWriteTest, AnEmptySketchHasNeitherObjectSectionsNorMarker)
{
    SketchSurface surface;
    surface.LoadSketchText("");
    const std::string text = surface.SketchText();
    EXPECT_TRUE(text.starts_with("[Canvas]\r\nVirtualSize=960\r\nUnitsPerDOT=24\r\n")) << text;
    // The text ends with the last canvas key and a blank line; no section with ObjType=-1 follows
    // when there are no objects.
    EXPECT_TRUE(text.ends_with("fScaleMode=0\r\n\r\n")) << text;
    EXPECT_EQ(text.find("[0]"), std::string::npos);
}

TEST_F(SketchTextWriteTest, FloatsTakeTheSettingsSeparatorAndReadBackOnAnyWorkstation)
{
    text::FormatSettings &settings = text::formatSettings();
    // formatSettings() returns a reference to shared settings, so a copy is kept to put back
    // before other tests use them.
    const text::FormatSettings saved = settings;
    settings.DecimalSeparator = ',';
    settings.ThousandSeparator = '.';
    SketchSurface surface;
    // The input uses points while the settings say comma, so reading must not depend on the
    // settings. Writing does: 12.5 comes out as 12,5, and 1234.75 as 1234,75 without a thousands
    // separator.
    surface.LoadSketchText("[Canvas]\r\nUnitsPerDOT=12.5\r\n[0]\r\nObjType=2\r\nRealPtsX1=1234.75\r\n");
    const std::string commaText = surface.SketchText();
    settings = saved;

    EXPECT_NE(commaText.find("UnitsPerDOT=12,5\r\n"), std::string::npos);
    EXPECT_NE(commaText.find("RealPtsX1=1234,75\r\n"), std::string::npos);
    SketchSurface read;
    // The earlier settings are back by now, so the comma text is read under settings other than
    // those it was written with.
    read.LoadSketchText(commaText);
    EXPECT_EQ(read.UnitsPerDot(), 12.5);
    EXPECT_EQ(read.Objects().at(0)->RealPts[0].x(), 1234.75);
}

TEST_F(SketchTextWriteTest, LineBreaksInTextsAreWrittenAsBlanks)
{
    SketchSurface surface;
    surface.LoadSketchText("");
    // CR and LF each become one blank, hence the two blanks expected below. The "[1]" checks that
    // brackets inside a value do not start a section.
    surface.AddText("Master\r\nBed[1]", 0, 10, 10, 10, 10);
    const std::string text = surface.SketchText();
    EXPECT_NE(text.find("\r\nText=Master  Bed[1]\r\n"), std::string::npos) << text;
    SketchSurface read;
    read.LoadSketchText(text);
    ASSERT_EQ(read.Objects().size(), 1u);
    EXPECT_EQ(read.Objects()[0]->Text, "Master  Bed[1]");
}

// Gives every test its own new folder. The destructor removes it with its contents, also after a
// failed ASSERT.
class SketchFileTest : public sketchtest::SketchTest
{
protected:
    SketchFileTest()
    {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array. The path
        // copies the result before the array goes out of scope.
        char pattern[] = "/tmp/sketch-files-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    ~SketchFileTest() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(SketchFileTest, SavingKeepsWhatTheFileHeldAndLoadingReadsItBack)
{
    const std::filesystem::path file = m_folder / "sketch.tmp";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the save below merges into it.
    std::ofstream(file, std::ios::binary)
        << "[Other]\r\nKept=yes\r\n[Canvas]\r\nExtra=1\r\nVirtualSize=12\r\n[0]\r\nObjType=5\r\nStale=3\r\n";
    SketchSurface surface;
    surface.LoadSketchText("[Canvas]\r\nVirtualSize=240\r\n");
    surface.AddRect(1, 2, 3, 4);
    surface.SaveSketchToFile(file, 0, SketchTextKind);

    const std::string saved = sketchtest::fileText(file);
    // Saving updates the file instead of replacing it. Foreign sections and keys stay, a known key
    // changes in its place (VirtualSize from 12 to 240, still after Extra), and missing keys are
    // added behind.
    EXPECT_TRUE(
        saved.starts_with("[Other]\r\nKept=yes\r\n\r\n[Canvas]\r\nExtra=1\r\nVirtualSize=240\r\nUnitsPerDOT=24\r\n"))
        << saved;
    // The old ellipse section becomes the rectangle's: ObjType changes from 5 to 2 where it stood,
    // Stale stays, and new keys follow.
    EXPECT_NE(saved.find("[0]\r\nObjType=2\r\nStale=3\r\nLineMode=0\r\n"), std::string::npos) << saved;
    // One object takes [0], so the closing -1 section is [1].
    EXPECT_TRUE(saved.ends_with("\r\n[1]\r\nObjType=-1\r\n\r\n")) << saved;

    SketchSurface read;
    read.LoadSketchFromFile(file, SketchTextKind);
    EXPECT_EQ(read.VirtualSize(), 240);
    ASSERT_EQ(read.Objects().size(), 1u);
    EXPECT_EQ(read.Objects()[0]->RealPts[1], QPointF(3, 4));
}

TEST_F(SketchFileTest, AMissingFileReadsAsAnEmptySketch)
{
    SketchSurface surface;
    // An object is loaded first, so the empty list below proves that reading a missing file clears
    // the sketch.
    surface.LoadSketchText("[0]\r\nObjType=2\r\n");
    surface.LoadSketchFromFile(m_folder / "none.tmp", SketchTextKind);
    EXPECT_TRUE(surface.Objects().empty());
    EXPECT_EQ(surface.VirtualSize(), 960);
}

TEST_F(SketchFileTest, OtherKindsReadNothing)
{
    SketchSurface surface;
    surface.LoadSketchText("[0]\r\nObjType=2\r\n");
    surface.LoadSketchFromFile(sketchtest::testFile("texts/known-sketch.txt"), 1);
    // The checked-in file holds two objects, so a count of one means the earlier sketch was left
    // as it was.
    EXPECT_EQ(surface.Objects().size(), 1u);
}

TEST_F(SketchFileTest, AFileThatCannotBeWrittenRaises)
{
    SketchSurface surface;
    // The folder "missing" does not exist and saving does not create it.
    EXPECT_THROW(surface.SaveSketchToFile(m_folder / "missing" / "sketch.tmp", 0, SketchTextKind), platform::FileError);
}

TEST_F(SketchFileTest, BitmapKindSavesThePartCoveringTheObjects)
{
    SketchSurface surface;
    // Grid, zoom and start size get values here that are checked again after the save, because
    // drawing the bitmap must leave them as they were.
    surface.LoadSketchText("[Canvas]\r\nVirtualSize=600\r\nShowGrid=1\r\nCanvas_Zoom=25\r\n");
    surface.setStartSize(600);
    surface.CurrentBrushStyle = bsSolid;
    surface.CurrentBrushColor = 255;
    surface.AddRect(100, 200, 300, 260);
    surface.Objects()[0]->Selected = true;
    const std::filesystem::path file = m_folder / "sketch.bmp";
    surface.SaveSketchToFile(file, 0, BitmapKind);

    // 300 pixels for 600 inches: the rectangle spans pixels 50 to 150 by 100 to 130, and the picture
    // holds it with two pixels to spare on every side.
    const QImage bitmap(QString::fromStdString(file.string()), "BMP");
    ASSERT_FALSE(bitmap.isNull());
    // The rectangle covers 101 by 31 pixels, both edges counted; two pixels on either side make
    // 105 by 35.
    EXPECT_EQ(bitmap.size(), QSize(105, 35));
    // This is the middle of the picture, inside the fill. Colour 255 is red because red sits in
    // the lowest byte.
    EXPECT_EQ(bitmap.pixelColor(52, 17), QColor(255, 0, 0));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(255, 255, 255));
    // Unlike the zoom and the grid, the selection is not restored: saving a bitmap leaves the
    // object unselected.
    EXPECT_FALSE(surface.Objects()[0]->Selected);
    EXPECT_EQ(surface.Zoom(), 25);
    EXPECT_EQ(surface.StartSize(), 600);
    EXPECT_TRUE(surface.ShowGrid());
    // The width follows the zoom: 600 * 100 / 25 = 2400.
    EXPECT_EQ(surface.SurfaceWidth(), 2400);
}

} // namespace
