/*
 * Turns a Document into the bytes of a report file and back. Writer gathers the lists that pages
 * replay, stores each after those it replays, then stores the pages, naming a replayed list by its
 * index. Reader rebuilds the lists in that order and looks the indexes up among those already
 * read. The stream holds no field names, so each writeOperation and its case in readOperation must
 * agree on the order and width of their values. Reader checks the stream after each group of
 * values and reports a bad file through fail, which throws.
 */
#include "report/DocumentFile.h"

#include "DisplayList.h"

#include "text/Errors.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QtEndian>

#include <map>

namespace report {

namespace {

// Layout: the signature, the format version (32 bits, big-endian), then in Qt's data stream format
// of Qt 6.4: the recordings that pages replay (each may replay only earlier ones, so a file cannot
// describe a cycle), then the pages. A list is its operation count and the operations, each a tag
// byte and its values.
constexpr char Signature[] = {'Q', 'X', 'P', 'P', 'A', 'G', 'E', 'S'};
constexpr std::size_t SignatureSize = sizeof Signature;
// Writing and reading both set this version, so the encoding of Qt's types stays the same
// whichever Qt release the program runs with.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;
constexpr double MaximumFontSize = 10000.0; // points; a damaged size must not reach the font engine

// These numbers are stored in files: SetPen is 1, Replay 16 and FillPolygon 17. Inserting or
// reordering a tag would change the meaning of existing files, so a new one goes at the end.
enum class Tag : quint8 {
    SetPen = 1,
    SetBrush,
    SetFont,
    SetClip,
    Text,
    Line,
    Rect,
    FillRect,
    RoundRect,
    Ellipse,
    Arc,
    Polyline,
    Polygon,
    Image,
    Picture,
    Replay,
    // Added later; files that hold none read as before, so the version stays.
    FillPolygon,
};

// Being noreturn, it can end readOperation, which has no value to return for an unknown tag.
[[noreturn]] void fail(std::string_view origin, const std::string &problem)
{
    throw platform::DamagedInputError(std::string(origin) + ": " + problem);
}

// The canvas makes solid, hatched and texture brushes; gradients never reach a page.
// Takes the number, not the enum: a value read from a file is checked before it becomes one.
bool isStoredBrushStyle(int style)
{
    // Qt numbers the plain and hatched styles 0 to 14, the gradients 15 to 17 and the texture 24,
    // so 14 passes and 15 does not.
    return style <= Qt::DiagCrossPattern || style == Qt::TexturePattern;
}

// Serves one document: m_seen and m_recordingIndex fill up during write and are not cleared.
class Writer
{
public:
    explicit Writer(QDataStream &stream)
        : m_stream(stream)
    {
    }

    void write(const Document &document)
    {
        // The recordings are gathered from all pages first, because their count and contents stand
        // in the file before the first page.
        std::vector<const DisplayList *> recordings;
        for (int index = 0; index < document.pageCount(); ++index)
            collectRecordings(document.page(index), recordings);
        m_stream << static_cast<quint32>(recordings.size());
        for (const DisplayList *recording : recordings) {
            writeList(*recording);
            // The index is the number of recordings entered before this one: 0 for the first, 1
            // for the second. Reader appends the lists in the same order, so the index is also the
            // position in its m_recordings.
            m_recordingIndex.emplace(recording, static_cast<quint32>(m_recordingIndex.size()));
        }
        m_stream << static_cast<quint32>(document.pageCount());
        for (int index = 0; index < document.pageCount(); ++index)
            writeList(document.page(index));
    }

private:
    // Depth first, so that every recording is listed after the recordings it replays.
    void collectRecordings(const DisplayList &list, std::vector<const DisplayList *> &recordings)
    {
        // If a page replays A and A replays B, the descent pushes B before A, which gives B index
        // 0 and A index 1. A second page that replays A finds it in m_seen and skips it, so a
        // shared list is stored once. Each Replay must hold a list, as the pointer is followed
        // without a test.
        for (const Operation &operation : list.operations()) {
            const auto *replay = std::get_if<op::Replay>(&operation);
            if (!replay || m_seen.contains(replay->list.get()))
                continue;
            m_seen.emplace(replay->list.get(), true);
            collectRecordings(*replay->list, recordings);
            recordings.push_back(replay->list.get());
        }
    }

    // The visit needs a writeOperation for every kind in Operation, so a new kind without one does
    // not compile. Its case in readOperation has to be added by hand.
    void writeList(const DisplayList &list)
    {
        m_stream << static_cast<quint32>(list.operations().size());
        for (const Operation &operation : list.operations())
            std::visit([this](const auto &item) { writeOperation(item); }, operation);
    }

    void tag(Tag value) { m_stream << static_cast<quint8>(value); }

    // Pens, brushes and point lists are written field by field rather than by Qt's own stream
    // operators: those reserve room for whatever count a damaged file claims before reading it.
    void writeBrush(const QBrush &brush)
    {
        // A style that is not stored is written as a solid brush of the same colour. The image
        // follows only for a texture; readBrush tells from the style byte whether to expect one.
        const bool texture = brush.style() == Qt::TexturePattern;
        m_stream << static_cast<quint8>(isStoredBrushStyle(brush.style()) ? brush.style() : Qt::SolidPattern)
                 << brush.color();
        if (texture)
            m_stream << brush.textureImage();
    }
    // The pen's colour travels inside its brush, which comes first because readPen builds the pen
    // from it.
    void writePen(const QPen &pen)
    {
        writeBrush(pen.brush());
        m_stream << pen.widthF() << static_cast<quint8>(pen.style()) << static_cast<quint16>(pen.capStyle())
                 << static_cast<quint16>(pen.joinStyle()) << pen.miterLimit() << pen.isCosmetic();
        // The other styles have patterns built into Qt, so the dash list and offset are present
        // only for a custom one. readPen makes the same test on the style.
        if (pen.style() == Qt::CustomDashLine) {
            const QList<qreal> dashes = pen.dashPattern();
            m_stream << static_cast<quint32>(dashes.size());
            for (qreal dash : dashes)
                m_stream << dash;
            m_stream << pen.dashOffset();
        }
    }
    // The canvas sets a font by family, size, weight and the three styles; nothing else is kept.
    void writeFont(const QFont &font)
    {
        // The font must be sized in points: Qt gives a point size of -1 for one sized in pixels,
        // and readFont refuses that.
        m_stream << font.family() << font.pointSizeF() << static_cast<qint32>(font.weight()) << font.italic()
                 << font.underline() << font.strikeOut();
    }
    // Each point takes two doubles, 16 bytes, which is the item size that readPoints gives to
    // listCount.
    void writePoints(const QPolygonF &points)
    {
        m_stream << static_cast<quint32>(points.size());
        for (const QPointF &point : points)
            m_stream << point;
    }

    void writeOperation(const op::SetPen &item)
    {
        tag(Tag::SetPen);
        writePen(item.pen);
        m_stream << item.xorMode;
    }
    void writeOperation(const op::SetBrush &item)
    {
        tag(Tag::SetBrush);
        writeBrush(item.brush);
    }
    void writeOperation(const op::SetFont &item)
    {
        tag(Tag::SetFont);
        writeFont(item.font);
        m_stream << item.color;
    }
    void writeOperation(const op::SetClip &item)
    {
        tag(Tag::SetClip);
        // An empty rectangle is written when there is no clip, so the operation has the same
        // layout either way and the flag alone decides.
        m_stream << item.rect.has_value() << item.rect.value_or(QRectF());
    }
    void writeOperation(const op::Text &item)
    {
        tag(Tag::Text);
        m_stream << item.baseline << item.text << item.rotation;
    }
    void writeOperation(const op::Line &item)
    {
        tag(Tag::Line);
        m_stream << item.line;
    }
    void writeOperation(const op::Rect &item)
    {
        tag(Tag::Rect);
        m_stream << item.rect;
    }
    void writeOperation(const op::FillRect &item)
    {
        tag(Tag::FillRect);
        m_stream << item.rect;
        writeBrush(item.brush);
    }
    void writeOperation(const op::FillPolygon &item)
    {
        tag(Tag::FillPolygon);
        writePoints(item.points);
        writeBrush(item.brush);
    }
    void writeOperation(const op::RoundRect &item)
    {
        tag(Tag::RoundRect);
        m_stream << item.rect << item.cornerWidth << item.cornerHeight;
    }
    void writeOperation(const op::Ellipse &item)
    {
        tag(Tag::Ellipse);
        m_stream << item.rect;
    }
    void writeOperation(const op::Arc &item)
    {
        tag(Tag::Arc);
        // The casts fix the stored widths; readArc reads into variables of these same types.
        m_stream << static_cast<quint8>(item.kind) << item.rect << static_cast<qint32>(item.startAngle16)
                 << static_cast<qint32>(item.spanAngle16);
    }
    void writeOperation(const op::Polyline &item)
    {
        tag(Tag::Polyline);
        writePoints(item.points);
    }
    void writeOperation(const op::Polygon &item)
    {
        tag(Tag::Polygon);
        writePoints(item.points);
    }
    void writeOperation(const op::Image &item)
    {
        tag(Tag::Image);
        m_stream << item.target << item.image.image();
    }
    void writeOperation(const op::Picture &item)
    {
        tag(Tag::Picture);
        m_stream << *item.picture;
    }
    void writeOperation(const op::Replay &item)
    {
        tag(Tag::Replay);
        // The list is in the map by now, since write stores every recording after those it replays
        // and before the pages. at throws if that order is ever broken.
        m_stream << m_recordingIndex.at(item.list.get()) << item.offset;
    }

    QDataStream &m_stream;
    // Used as a set: only the presence of a key counts, and the stored bool is not read.
    std::map<const DisplayList *, bool> m_seen;
    std::map<const DisplayList *, quint32> m_recordingIndex;
};

// Expects the stream to stand just behind the format version. Each value is checked before it is
// used, and any failure leaves read by an exception, so no partly read document is returned.
class Reader
{
public:
    Reader(QDataStream &stream, std::string_view origin)
        : m_stream(stream)
        , m_origin(origin)
    {
    }

    Document read()
    {
        const quint32 recordingCount = count();
        for (quint32 index = 0; index < recordingCount; ++index) {
            // Counted from 1 for the messages, so the list with index 0 is called "recording 1".
            m_where = "recording " + std::to_string(index + 1);
            m_recordings.push_back(readList());
        }
        Document document;
        const quint32 pageCount = count();
        for (quint32 index = 0; index < pageCount; ++index) {
            m_where = "page " + std::to_string(index + 1);
            auto page = readList();
            // Finishing each page as soon as it is read moves its large images to disk before the
            // next page is loaded.
            page->finish();
            document.addPage(std::move(page));
        }
        // A well-formed file ends exactly with its last page, so leftover bytes mean that the
        // counts and the contents do not match.
        if (!m_stream.atEnd())
            fail(m_origin, "unexpected data after the last page");
        return document;
    }

private:
    quint32 count()
    {
        quint32 value = 0;
        m_stream >> value;
        // Checked before the value is returned, so no loop runs on a count that could not be read.
        check();
        return value;
    }

    // QDataStream keeps its first error until it is reset, so one check after several reads
    // catches a failure in any of them. m_where is still empty while the number of recordings is
    // read, hence the second wording of each message.
    void check()
    {
        if (m_stream.status() == QDataStream::ReadPastEnd)
            fail(m_origin, "the report file is cut short" + (m_where.empty() ? std::string() : " in " + m_where));
        if (m_stream.status() != QDataStream::Ok)
            fail(m_origin, "damaged data in " + (m_where.empty() ? std::string("the report file") : m_where));
    }

    // A count of items of at least `itemBytes` each that the rest of the file can hold.
    quint32 listCount(std::size_t itemBytes)
    {
        // A claimed 1000 points of 16 bytes need 16000 bytes; with 500 left in the file the count
        // is refused before any item is read. The product is taken in 64 bits, where even the
        // largest 32-bit count times 16 does not overflow.
        const quint32 value = count();
        const qint64 available = m_stream.device()->bytesAvailable();
        if (static_cast<qint64>(value) * static_cast<qint64>(itemBytes) > available)
            fail(m_origin, "damaged data in " + m_where + ": a list longer than the file");
        return value;
    }

    // Qt makes room for as many bytes as a picture's count says before it reads them: a damaged
    // count must not reach it.
    void checkPictureSize()
    {
        // Peeking leaves the stream in front of the count, which QPicture's own operator still has
        // to read.
        const QByteArray ahead = m_stream.device()->peek(sizeof(quint32));
        if (ahead.size() < static_cast<qsizetype>(sizeof(quint32)))
            fail(m_origin, "the report file is cut short in " + m_where);
        // Big-endian is QDataStream's default byte order, and neither side changes it.
        const quint32 size = qFromBigEndian<quint32>(ahead.constData());
        // The four bytes of the count are still unread here and are not part of the picture, so
        // they are taken off.
        const qint64 available = m_stream.device()->bytesAvailable() - static_cast<qint64>(sizeof(quint32));
        if (static_cast<qint64>(size) > available)
            fail(m_origin, "damaged data in " + m_where + ": a picture longer than the file");
    }

    QBrush readBrush()
    {
        quint8 style = 0;
        QColor color;
        // writeBrush stores a colour for every style, so it is read for a texture too, although
        // the texture brush does not use it.
        take(style, color);
        if (!isStoredBrushStyle(style))
            fail(m_origin, "unknown brush style " + std::to_string(style) + " in " + m_where);
        const auto brushStyle = static_cast<Qt::BrushStyle>(style);
        if (brushStyle != Qt::TexturePattern)
            return QBrush(color, brushStyle);
        QImage texture;
        take(texture);
        return QBrush(texture);
    }

    QPen readPen()
    {
        // The width of 0 only fills the constructor's place until the stored width is set below.
        QPen pen(readBrush(), 0.0);
        double width = 0;
        quint8 style = 0;
        quint16 cap = 0;
        quint16 join = 0;
        double miterLimit = 0;
        bool cosmetic = false;
        take(width, style, cap, join, miterLimit, cosmetic);
        // Qt's pen styles run from 0 to CustomDashLine, which is 6, so 7 is the first value
        // refused.
        if (style > Qt::CustomDashLine)
            fail(m_origin, "unknown pen style " + std::to_string(style) + " in " + m_where);
        pen.setWidthF(width);
        pen.setStyle(static_cast<Qt::PenStyle>(style));
        // The masks keep only the bits that Qt uses for cap and join styles, and drop others a
        // damaged file may hold.
        pen.setCapStyle(static_cast<Qt::PenCapStyle>(cap & Qt::MPenCapStyle));
        pen.setJoinStyle(static_cast<Qt::PenJoinStyle>(join & Qt::MPenJoinStyle));
        pen.setMiterLimit(miterLimit);
        pen.setCosmetic(cosmetic);
        if (style == Qt::CustomDashLine) {
            QList<qreal> dashes;
            for (quint32 index = 0, dashCount = listCount(sizeof(double)); index < dashCount; ++index) {
                double dash = 0;
                take(dash);
                dashes.push_back(dash);
            }
            double offset = 0;
            take(offset);
            // The dashes go in after setStyle, which clears the pattern and offset a pen already
            // has.
            pen.setDashPattern(dashes);
            pen.setDashOffset(offset);
        }
        return pen;
    }

    QFont readFont()
    {
        QString family;
        double size = 0;
        qint32 weight = 0;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        take(family, size, weight, italic, underline, strikeOut);
        // The size test is written as a negated range so that NaN, for which every comparison is
        // false, is refused as well. Sizes of 0 and of MaximumFontSize itself fail too; weights
        // may run from 1 to 1000, the range Qt 6 accepts.
        if (!(size > 0 && size < MaximumFontSize) || weight < 1 || weight > 1000)
            fail(m_origin, "damaged font in " + m_where);
        QFont font(family);
        font.setPointSizeF(size);
        font.setWeight(static_cast<QFont::Weight>(weight));
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        return font;
    }

    QPolygonF readPoints()
    {
        QPolygonF points;
        for (quint32 index = 0, pointCount = listCount(2 * sizeof(double)); index < pointCount; ++index) {
            QPointF point;
            take(point);
            points.push_back(point);
        }
        return points;
    }

    // Values are read in order, one statement each: the stream must be read front to back.
    template <typename... Values> void take(Values &...values)
    {
        (m_stream >> ... >> values);
        // The check follows the whole group, so callers can use all the values once take returns.
        check();
    }

    std::unique_ptr<DisplayList> readList()
    {
        auto list = std::make_unique<DisplayList>();
        // This count needs no comparison with the file's length, since no room is reserved for it:
        // one that is too large runs into the end of the stream, where check throws.
        const quint32 operationCount = count();
        for (quint32 index = 0; index < operationCount; ++index)
            list->add(readOperation());
        return list;
    }

    Operation readOperation()
    {
        quint8 tag = 0;
        take(tag);
        // A number without a Tag matches no case and reaches the fail after the switch. Every case
        // returns, so nothing falls through.
        switch (static_cast<Tag>(tag)) {
        case Tag::SetPen: {
            op::SetPen item;
            item.pen = readPen();
            take(item.xorMode);
            return item;
        }
        case Tag::SetBrush: {
            return op::SetBrush{readBrush()};
        }
        case Tag::SetFont: {
            op::SetFont item;
            item.font = readFont();
            take(item.color);
            return item;
        }
        case Tag::SetClip: {
            bool hasRect = false;
            QRectF rect;
            // The rectangle is read even if the flag is false, to bring the stream to the next
            // operation.
            take(hasRect, rect);
            return op::SetClip{hasRect ? std::optional<QRectF>(rect) : std::nullopt};
        }
        case Tag::Text: {
            op::Text item;
            take(item.baseline, item.text, item.rotation);
            return item;
        }
        case Tag::Line: {
            op::Line item;
            take(item.line);
            return item;
        }
        case Tag::Rect: {
            op::Rect item;
            take(item.rect);
            return item;
        }
        case Tag::FillRect: {
            op::FillRect item;
            take(item.rect);
            item.brush = readBrush();
            return item;
        }
        case Tag::RoundRect: {
            op::RoundRect item;
            take(item.rect, item.cornerWidth, item.cornerHeight);
            return item;
        }
        case Tag::Ellipse: {
            op::Ellipse item;
            take(item.rect);
            return item;
        }
        case Tag::Arc:
            return readArc();
        case Tag::Polyline: {
            return op::Polyline{readPoints()};
        }
        case Tag::Polygon: {
            return op::Polygon{readPoints()};
        }
        case Tag::Image: {
            QRectF target;
            QImage image;
            take(target, image);
            return op::Image{target, PageImage(std::move(image))};
        }
        case Tag::Picture: {
            checkPictureSize();
            auto picture = std::make_shared<QPicture>();
            take(*picture);
            return op::Picture{std::move(picture)};
        }
        case Tag::Replay:
            return readReplay();
        case Tag::FillPolygon: {
            op::FillPolygon item;
            item.points = readPoints();
            item.brush = readBrush();
            return item;
        }
        }
        fail(m_origin, "unknown drawing operation " + std::to_string(tag) + " in " + m_where);
    }

    op::Arc readArc()
    {
        // The stored kinds are 0 for an arc, 1 for a chord and 2 for a pie; 3 or more is refused
        // before the cast to ArcKind.
        quint8 kind = 0;
        op::Arc item{};
        qint32 start = 0;
        qint32 span = 0;
        take(kind, item.rect, start, span);
        if (kind > static_cast<quint8>(op::ArcKind::Pie))
            fail(m_origin, "unknown arc kind " + std::to_string(kind) + " in " + m_where);
        item.kind = static_cast<op::ArcKind>(kind);
        item.startAngle16 = start;
        item.spanAngle16 = span;
        return item;
    }

    op::Replay readReplay()
    {
        quint32 index = 0;
        QPointF offset;
        take(index, offset);
        // Only recordings read before this list exist yet, which keeps a damaged file from looping.
        if (index >= m_recordings.size())
            fail(m_origin, "replay of unknown recording " + std::to_string(index + 1) + " in " + m_where);
        // The pointer is shared, so all the pages that replay one recording hold the same list and
        // keep it alive after the Reader is gone.
        return op::Replay{m_recordings[index], offset};
    }

    QDataStream &m_stream;
    std::string m_origin;
    // The recording or page being read, for messages; read sets it before each list.
    std::string m_where;
    // A recording's position here is the index that Replay operations use, so lists are only ever
    // appended.
    std::vector<std::shared_ptr<const DisplayList>> m_recordings;
};

// Meant for a version that differs from DocumentFileVersion; an equal one would be described as
// newer.
std::string versionProblem(quint32 version)
{
    const std::string found = "a report file of format version " + std::to_string(version);
    const std::string readable = "; this program reads version " + std::to_string(DocumentFileVersion) + " only";
    if (version < DocumentFileVersion)
        return found + ", made by an older program" + readable;
    return found + ", made by a newer program" + readable;
}

} // namespace

std::string documentFileBytes(const Document &document)
{
    // The inner block ends the stream and the buffer, which write into these bytes, before the
    // bytes are converted.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Written to the buffer directly, because the stream would put a length in front of the
        // characters.
        buffer.write(Signature, static_cast<qint64>(SignatureSize));
        QDataStream stream(&buffer);
        stream.setVersion(StreamVersion);
        stream << static_cast<quint32>(DocumentFileVersion);
        Writer(stream).write(document);
    }
    return bytes.toStdString();
}

Document documentFromFileBytes(std::string_view bytes, std::string_view origin)
{
    // The length is compared first, so a file shorter than the signature, even an empty one, gets
    // this message as well.
    if (bytes.size() < SignatureSize || bytes.substr(0, SignatureSize) != std::string_view(Signature, SignatureSize))
        fail(origin, "not a report file");
    // fromRawData does not copy: the caller's bytes must stay in place until the Reader is done,
    // which is before this function returns.
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QDataStream stream(data);
    stream.setVersion(StreamVersion);
    stream.skipRawData(static_cast<int>(SignatureSize));
    quint32 version = 0;
    stream >> version;
    // The version takes four bytes, so a file of 10 bytes, 8 of signature and 2 more, stops here.
    if (stream.status() != QDataStream::Ok)
        fail(origin, "the report file is cut short in its header");
    if (version != DocumentFileVersion)
        fail(origin, versionProblem(version));
    return Reader(stream, origin).read();
}

void saveDocumentFile(const Document &document, const std::filesystem::path &file)
{
    // All the bytes are made before the file is opened, so an exception during encoding leaves an
    // existing file untouched by Truncate.
    const std::string bytes = documentFileBytes(document);
    QFile out(QString::fromStdString(file.string()));
    // A short write counts as a failure, and so does a failed flush: QFile buffers its output, and
    // an error such as a full disk may not show until the buffer is written out.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())
        || !out.flush())
        throw platform::FileError("Cannot write the report file " + file.string());
}

Document loadDocumentFile(const std::filesystem::path &file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        throw platform::FileError("Cannot read the report file " + file.string());
    const QByteArray bytes = in.readAll();
    // The view points into the local array, which outlives the call. The path serves as the origin
    // that starts each message about damaged contents.
    return documentFromFileBytes(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), file.string());
}

} // namespace report
