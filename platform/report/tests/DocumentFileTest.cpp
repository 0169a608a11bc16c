// The report file: a report saved and loaded again draws exactly the pages it drew before, and a
// file of another kind, another format version, cut short or damaged is refused by name.
#include "ReportTestSupport.h"

#include <testcases/TestCases.h>

#include "report/DocumentFile.h"
#include "text/Errors.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QPainter>

#include <fstream>
#include <iterator>

namespace report {
namespace {

using namespace testing_support;

// Both documents are drawn at this one resolution, so equal pages give images of equal size. A
// pixel covers 1/60 inch, so a smaller shift could go unseen here; the text positions are
// therefore also compared as numbers.
constexpr double ComparisonDpi = 60.0;

// Pixels whose x + y is even are blue, the others yellow: (0, 0) is blue, (1, 0) yellow. Direct
// neighbours always differ, so a picture shifted by one pixel or mirrored swaps its colours and no
// longer compares equal.
QImage checkerImage()
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, (x + y) % 2 == 0 ? QColor(Qt::blue) : QColor(Qt::yellow));
    return image;
}

// Two pages that use every kind of recorded operation, a recording replayed twice among them.
Document everyOperation()
{
    ReportEvents events;
    // The footer names the page number, so each page has text of its own and swapped pages would
    // not compare equal.
    events.pageFooter = [](Canvas &canvas) {
        canvas.setFont("Arial", 8);
        canvas.printCenter("Page " + std::to_string(canvas.pageNumber()), 4.25);
    };
    events.print = [](Canvas &canvas) {
        canvas.setFont("Times New Roman", 14);
        canvas.printXY(1.0, 1.0, "Saved and loaded");
        canvas.setFontRotation(90);
        canvas.printXY(0.6, 4.0, "Turned");
        // Rotation and background stay set until changed, so each is put back before the next text
        // that should not have it.
        canvas.setFontRotation(0);
        canvas.setTextBackground(TextBackground::Opaque, QColor(255, 255, 160));
        canvas.printXY(4.0, 1.0, "On yellow");
        canvas.setFontRotation(30);
        canvas.printXY(6.0, 1.2, "Turned on yellow");
        canvas.setFontRotation(0);
        canvas.setTextBackground(TextBackground::Transparent);

        canvas.setPen({Qt::red, PenStyle::Dash, 2.0, PenMode::Copy});
        canvas.setBrush({QColor(0, 160, 0), BrushStyle::DiagonalCross, {}});
        canvas.rectangle(1.0, 1.5, 2.5, 2.5);
        canvas.roundRect(3.0, 1.5, 4.5, 2.5, 0.3, 0.3);
        canvas.ellipse(5.0, 1.5, 6.5, 2.5);
        canvas.line(1.0, 2.8, 7.0, 2.8);
        canvas.pie(1.0, 3.0, 2.0, 4.0, 2.0, 3.5, 1.5, 3.0);
        canvas.chord(2.5, 3.0, 3.5, 4.0, 3.5, 3.5, 2.5, 3.5);
        canvas.arc(4.0, 3.0, 5.0, 4.0, 5.0, 3.5, 4.5, 3.0);
        canvas.polygon({{5.5, 3.0}, {6.5, 3.0}, {6.0, 4.0}});
        canvas.polyline({{7.0, 3.0}, {7.5, 3.5}, {7.0, 4.0}});
        canvas.setBrush({Qt::cyan, BrushStyle::Solid, {}});
        canvas.fillRect(1.0, 4.2, 2.0, 4.6);
        // A pattern brush carries a picture of its own, so pictures reach the file both through a
        // brush and through stretchImage.
        canvas.setBrush({Qt::black, BrushStyle::Pattern, checkerImage()});
        canvas.rectangle(2.5, 4.2, 3.5, 4.6);

        // The picture spans 0.5 to 2.5 across and 4.8 to 5.8 down (QRectF takes width and height),
        // and the clip begins inside it at 1.0, 5.0. A page that lost its clip in the file would
        // show more of the picture.
        canvas.setClip(1.0, 5.0, 2.0, 5.5);
        canvas.stretchImage(checkerImage(), QRectF(0.5, 4.8, 2.0, 1.0));
        canvas.clearClip();
        canvas.paint([](QPainter &painter) {
            painter.setPen(QPen(Qt::magenta, 20));
            painter.drawLine(QPointF(3000, 3000), QPointF(4200, 3600));
        });

        // The recording sets its own pen. Its coordinates are relative to the replay offset: the
        // rectangle's corner at 1.0, 0.5 lands at 2.0, 7.0 in the first replay and at 5.0, 8.5 in
        // the second.
        canvas.beginRecording();
        canvas.setPen({Qt::black, PenStyle::Solid, 1.0, PenMode::Copy});
        canvas.rectangle(0.0, 0.0, 1.0, 0.5);
        canvas.printXY(0.1, 0.3, "Stamp");
        const std::shared_ptr<const DisplayList> stamp = canvas.endRecording();
        canvas.replay(stamp, 1.0, 6.5);
        canvas.newPage();
        canvas.setTabs(TabSet().add(2.0, Justify::Left, BoxLine::All, 5, 15).add(1.5, Justify::Right, BoxLine::All, 5));
        canvas.printTab("Cell");
        canvas.printTab("12.50");
        canvas.newLine();
        // The second replay is on the other page, so the loaded file has to resolve the same
        // recording from both pages.
        canvas.replay(stamp, 4.0, 8.0);
    };
    return generateReport(events);
}

TEST(DocumentFileTest, ALoadedReportDrawsEveryPageAsBefore)
{
    const Document original = everyOperation();
    ASSERT_EQ(original.pageCount(), 2);
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "report.qxp";
    saveDocumentFile(original, file);
    const Document loaded = loadDocumentFile(file);

    // A fatal check, because the loop below asks the loaded document for each page of the
    // original.
    ASSERT_EQ(loaded.pageCount(), original.pageCount());
    for (int page = 0; page < original.pageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const std::vector<PrintedText> texts = printedTexts(original.page(page));
        // Without this, two empty lists would compare equal and the text checks would pass without
        // checking anything.
        EXPECT_FALSE(texts.empty());
        const std::vector<PrintedText> loadedTexts = printedTexts(loaded.page(page));
        ASSERT_EQ(loadedTexts.size(), texts.size());
        for (std::size_t index = 0; index < texts.size(); ++index) {
            EXPECT_EQ(loadedTexts[index].text, texts[index].text);
            // Compared without a tolerance: a coordinate has to come back from the file exactly as
            // it was recorded.
            EXPECT_EQ(loadedTexts[index].x, texts[index].x);
            EXPECT_EQ(loadedTexts[index].baseline, texts[index].baseline);
        }
        // The pixels cover what the text list does not hold: pens, brushes, clips, shapes and
        // pictures.
        EXPECT_EQ(renderToImage(loaded, page, ComparisonDpi), renderToImage(original, page, ComparisonDpi));
    }
}

TEST(DocumentFileTest, ARecordingReplayedTwiceIsStoredOnce)
{
    ReportEvents once;
    ReportEvents often;
    // The inner lambda copies the replay count, since it runs inside generateReport, after the
    // outer call has returned.
    const auto stampedPage = [](int replays) {
        return [replays](Canvas &canvas) {
            canvas.beginRecording();
            canvas.setFont("Arial", 10);
            // Fifty lines make the recording far larger than one replay entry, so a second stored
            // copy would clearly break the size check below.
            for (int line = 0; line < 50; ++line)
                canvas.printXY(0.1, 0.2 * line, "A recorded line of text that takes some room");
            const std::shared_ptr<const DisplayList> stamp = canvas.endRecording();
            for (int replay = 0; replay < replays; ++replay)
                canvas.replay(stamp, 0.5, 0.01 * replay);
        };
    };
    once.print = stampedPage(1);
    often.print = stampedPage(2);
    const std::size_t onceSize = documentFileBytes(generateReport(once)).size();
    const std::size_t oftenSize = documentFileBytes(generateReport(often)).size();
    // The second replay adds its tag, recording number and offset: 1 + 4 + 16 bytes.
    EXPECT_EQ(oftenSize, onceSize + 21);
}

// Each byte of a small report damaged in turn: the file is read or refused as damaged, never more.
TEST(DocumentFileTest, EveryDamagedByteIsReadOrRefused)
{
    // Kept small because the whole file is read once for each of its bytes. It still holds text, a
    // list of points and a picture, whose lengths can be damaged too.
    ReportEvents events;
    events.print = [](Canvas &canvas) {
        canvas.setFont("Arial", 10);
        canvas.printXY(1.0, 1.0, "Damage");
        canvas.setPen({Qt::red, PenStyle::DashDot, 1.0, PenMode::Copy});
        canvas.polygon({{1.0, 2.0}, {2.0, 2.0}, {1.5, 3.0}});
        canvas.setBrush({Qt::black, BrushStyle::Pattern, checkerImage()});
        canvas.rectangle(3.0, 2.0, 4.0, 3.0);
    };
    const std::string good = documentFileBytes(generateReport(events));
    int refused = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        std::string damaged = good;
        // XOR with 0xFF flips all eight bits, so the byte is sure to change: a zero in the high
        // byte of a length becomes 255 and announces a huge size.
        damaged[at] = static_cast<char>(damaged[at] ^ 0xFF);
        try {
            (void)documentFromFileBytes(damaged, "damaged");
        } catch (const platform::DamagedInputError &) {
            // Only DamagedInputError counts as a refusal; another exception type leaves the loop
            // and fails the test. The 8 signature bytes and 4 version bytes give the minimum of
            // 12.
            ++refused;
        }
    }
    // At least the signature and the version are always refused.
    EXPECT_GE(refused, 12);
}

TEST(DocumentFileTest, AMissingFileIsAFileErrorNamingIt)
{
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "missing.qxp";
    try {
        (void)loadDocumentFile(file);
        FAIL() << "no error";
    } catch (const platform::FileError &error) {
        EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
}

// A file built by hand: the signature, a version and what follows in the stream format.
std::string handMadeFile(quint32 version, const std::function<void(QDataStream &)> &body)
{
    QByteArray bytes("QXPPAGES");
    QBuffer buffer(&bytes);
    // Append starts writing behind the signature; with WriteOnly alone the version would overwrite
    // its first bytes.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QDataStream stream(&buffer);
    // A fixed stream version keeps the layout of Qt types the same whichever Qt the test is built
    // with. QDataStream is big-endian by default, so version 1 is written as 00 00 00 01.
    stream.setVersion(QDataStream::Qt_6_4);
    stream << version;
    body(stream);
    buffer.close();
    return bytes.toStdString();
}

std::string savedReport()
{
    return documentFileBytes(everyOperation());
}

struct DamageCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char *name;
    // A function, so that the report is generated while the test runs and not while the table is
    // initialised before main.
    std::function<std::string()> bytes;
    // A part of the expected message, searched for after the file name.
    const char *problem;
};

const DamageCase damageCases[] = {
    {"Empty", [] { return std::string(); }, "not a report file"},
    {"Pdf", [] { return std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n"); }, "not a report file"},
    {"OlderVersion", [] { return handMadeFile(0, [](QDataStream &) {}); },
        "a report file of format version 0, made by an older program; this program reads version 1 only"},
    {"NewerVersion",
        [] {
            std::string bytes = savedReport();
            bytes[11] = 2; // the low byte of the big-endian version after the 8-byte signature
            return bytes;
        },
        "a report file of format version 2, made by a newer program; this program reads version 1 only"},
    {"CutInHeader", [] { return std::string("QXPPAGES\0\0", 10); }, "cut short in its header"},
    {"CutInLastPage",
        [] {
            std::string bytes = savedReport();
            return bytes.substr(0, bytes.size() - 3);
        },
        "cut short in page 2"},
    {"UnknownOperation",
        [] {
            // The numbers are no recordings, one page, one operation in it, and then that
            // operation's tag.
            return handMadeFile(
                1, [](QDataStream &stream) { stream << quint32(0) << quint32(1) << quint32(1) << quint8(99); });
        },
        "unknown drawing operation 99 in page 1"},
    {"ReplayOfARecordingNotYetRead",
        [] {
            // One recording with one operation, a replay (16) of recording index 0, which is
            // itself. A recording may only replay ones already read, which rules out endless
            // replay; the message counts from 1.
            return handMadeFile(1, [](QDataStream &stream) {
                stream << quint32(1) << quint32(1) << quint8(16) << quint32(0) << QPointF(1, 1);
            });
        },
        "replay of unknown recording 1 in recording 1"},
    {"ListLongerThanTheFile",
        [] {
            // The tag 13 is followed by a list length of 4294967295 and then nothing, so the
            // length has to be checked against the bytes left before it is used.
            return handMadeFile(1, [](QDataStream &stream) {
                stream << quint32(0) << quint32(1) << quint32(1) << quint8(13) << quint32(0xFFFFFFFF);
            });
        },
        "damaged data in page 1: a list longer than the file"},
    {"PictureLongerThanTheFile",
        [] {
            return handMadeFile(1, [](QDataStream &stream) {
                stream << quint32(0) << quint32(1) << quint32(1) << quint8(15) << quint32(0xFFFFFFFF);
            });
        },
        "damaged data in page 1: a picture longer than the file"},
    {"TrailingBytes", [] { return savedReport() + "xyz"; }, "unexpected data after the last page"},
};

class DocumentFileDamageTest : public testcases::TestWithCase<DamageCase>
{
};

CASE_TEST(DocumentFileDamageTest, IsRefusedWithTheProblemAndTheFileNamed)
{
    TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "damaged.qxp";
    {
        // The inner block closes the stream before the file is loaded; until then some bytes could
        // still sit in its buffer. Binary mode keeps line feeds in the data unchanged on Windows.
        const std::string bytes = GetParam().bytes();
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    try {
        (void)loadDocumentFile(file);
        FAIL() << "no error";
    } catch (const platform::DamagedInputError &error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can only match at the start, so the message must
        // begin with the file's path.
        EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().problem), std::string::npos) << message;
    }
}

INSTANTIATE_CASES(Files, DocumentFileDamageTest, damageCases,
    [](const testing::TestParamInfo<DamageCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace report
