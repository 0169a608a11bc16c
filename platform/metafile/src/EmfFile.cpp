/*
 * Turns the bytes of an enhanced metafile into a checked header and a list of records, and gives
 * record types their names for messages. EmfFile::fromBytes takes ownership of the bytes first,
 * then checks the header's size, has readHeader pick out the fixed fields, and walks the records
 * from offset 0 to the end record. The header is therefore read twice: once for its fields and
 * once as record 0. The records refer to the stored bytes, so those must stay in place as long as
 * the records are used.
 */
#include "metafile/Emf.h"

#include "Bytes.h"
#include "RecordTypes.h"

namespace metafile {

namespace {

constexpr std::uint32_t EmfSignature = 0x464D4520; // " EMF"
// The last field readHeader takes is four bytes at offset 84, so 84 + 4 = 88 bytes hold all its
// fixed fields.
constexpr std::uint32_t MinimumHeaderSize = 88;
constexpr std::uint32_t RecordPrefixSize = 8; // type and size

// A QRect built from two points includes both corners: left 0 and right 99 make a width of 100.
QRect toQRect(const Rectl &rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom));
}

// Offsets count from the start of the record, its type and size included. The caller passes only
// the header record's bytes, so the description has to lie within that record too.
EmfHeader readHeader(const Bytes &header)
{
    if (header.u32(0, "record type") != emr::HEADER)
        header.fail("the first record is not the header");
    if (header.u32(40, "signature") != EmfSignature)
        header.fail("the header's signature is not that of an enhanced metafile");
    EmfHeader result;
    result.bounds = toQRect(header.rect(8, "bounds"));
    result.frame = toQRect(header.rect(24, "frame"));
    result.version = header.u32(44, "version");
    result.recordCount = header.u32(52, "record count");
    result.handleCount = header.u16(56, "handle count");
    const std::uint32_t descriptionLength = header.u32(60, "description length");
    const std::uint32_t descriptionOffset = header.u32(64, "description offset");
    // The length counts two-byte characters. It is widened before doubling because 0x80000000 * 2
    // would wrap to 0 in 32 bits. The text itself is not kept; only its range is checked.
    if (descriptionLength > 0)
        (void)header.span(descriptionOffset, std::uint64_t{descriptionLength} * 2, "description");
    result.deviceSize = QSize(header.i32(72, "device width"), header.i32(76, "device height"));
    result.deviceMillimeters = QSize(header.i32(80, "device width in mm"), header.i32(84, "device height in mm"));
    return result;
}

} // namespace

std::string emr::recordName(std::uint32_t type)
{
    switch (type) {
// The argument serves as both case label and text: HEADER becomes `case HEADER` returning
// "EMR_HEADER".
#define METAFILE_RECORD_NAME(name)                                                                                     \
    case name:                                                                                                         \
        return "EMR_" #name;
        METAFILE_RECORD_NAME(HEADER)
        METAFILE_RECORD_NAME(POLYGON)
        METAFILE_RECORD_NAME(POLYLINE)
        METAFILE_RECORD_NAME(POLYLINETO)
        METAFILE_RECORD_NAME(SETWINDOWEXTEX)
        METAFILE_RECORD_NAME(SETWINDOWORGEX)
        METAFILE_RECORD_NAME(SETVIEWPORTEXTEX)
        METAFILE_RECORD_NAME(SETVIEWPORTORGEX)
        METAFILE_RECORD_NAME(SETBRUSHORGEX)
        METAFILE_RECORD_NAME(SETMAPMODE)
        METAFILE_RECORD_NAME(SETBKMODE)
        METAFILE_RECORD_NAME(SETPOLYFILLMODE)
        METAFILE_RECORD_NAME(SETROP2)
        METAFILE_RECORD_NAME(SETSTRETCHBLTMODE)
        METAFILE_RECORD_NAME(SETTEXTALIGN)
        METAFILE_RECORD_NAME(SETTEXTCOLOR)
        METAFILE_RECORD_NAME(SETBKCOLOR)
        METAFILE_RECORD_NAME(MOVETOEX)
        METAFILE_RECORD_NAME(SETMETARGN)
        METAFILE_RECORD_NAME(INTERSECTCLIPRECT)
        METAFILE_RECORD_NAME(SCALEVIEWPORTEXTEX)
        METAFILE_RECORD_NAME(SCALEWINDOWEXTEX)
        METAFILE_RECORD_NAME(SAVEDC)
        METAFILE_RECORD_NAME(RESTOREDC)
        METAFILE_RECORD_NAME(SETWORLDTRANSFORM)
        METAFILE_RECORD_NAME(MODIFYWORLDTRANSFORM)
        METAFILE_RECORD_NAME(SELECTOBJECT)
        METAFILE_RECORD_NAME(CREATEPEN)
        METAFILE_RECORD_NAME(CREATEBRUSHINDIRECT)
        METAFILE_RECORD_NAME(DELETEOBJECT)
        METAFILE_RECORD_NAME(ELLIPSE)
        METAFILE_RECORD_NAME(RECTANGLE)
        METAFILE_RECORD_NAME(ROUNDRECT)
        METAFILE_RECORD_NAME(ARC)
        METAFILE_RECORD_NAME(CHORD)
        METAFILE_RECORD_NAME(PIE)
        METAFILE_RECORD_NAME(SELECTPALETTE)
        METAFILE_RECORD_NAME(CREATEPALETTE)
        METAFILE_RECORD_NAME(REALIZEPALETTE)
        METAFILE_RECORD_NAME(LINETO)
        METAFILE_RECORD_NAME(SETMITERLIMIT)
        METAFILE_RECORD_NAME(BEGINPATH)
        METAFILE_RECORD_NAME(ENDPATH)
        METAFILE_RECORD_NAME(CLOSEFIGURE)
        METAFILE_RECORD_NAME(FILLPATH)
        METAFILE_RECORD_NAME(GDICOMMENT)
        METAFILE_RECORD_NAME(FILLRGN)
        METAFILE_RECORD_NAME(BITBLT)
        METAFILE_RECORD_NAME(STRETCHBLT)
        METAFILE_RECORD_NAME(STRETCHDIBITS)
        METAFILE_RECORD_NAME(EXTCREATEFONTINDIRECTW)
        METAFILE_RECORD_NAME(EXTTEXTOUTA)
        METAFILE_RECORD_NAME(EXTTEXTOUTW)
        METAFILE_RECORD_NAME(POLYGON16)
        METAFILE_RECORD_NAME(POLYLINE16)
        METAFILE_RECORD_NAME(POLYLINETO16)
        METAFILE_RECORD_NAME(CREATEMONOBRUSH)
        METAFILE_RECORD_NAME(CREATEDIBPATTERNBRUSHPT)
        METAFILE_RECORD_NAME(EXTCREATEPEN)
        METAFILE_RECORD_NAME(SETICMMODE)
        METAFILE_RECORD_NAME(SETLAYOUT)
#undef METAFILE_RECORD_NAME
    case EOF_:
        // Written out by hand because the macro would carry the constant's trailing underscore
        // into the name, as "EMR_EOF_".
        return "EMR_EOF";
    default:
        return "record type " + std::to_string(type);
    }
}

EmfFile EmfFile::fromBytes(std::string bytes, std::string name)
{
    EmfFile file;
    // On the heap, the characters keep their address when the EmfFile is moved; a short string
    // held directly as a member could move its characters along with it.
    file.m_bytes = std::make_unique<const std::string>(std::move(bytes));
    file.m_name = std::move(name);
    const Bytes whole(*file.m_bytes, file.m_name);

    const std::uint32_t headerSize = whole.u32(4, "header size");
    if (headerSize < MinimumHeaderSize || headerSize % 4 != 0)
        whole.fail("the header size " + std::to_string(headerSize) + " is not that of a metafile header");
    file.m_header = readHeader(Bytes(whole.span(0, headerSize, "header"), "the header of " + file.m_name));

    // The header's own count of the file's bytes bounds the records; what follows is not the metafile's.
    const std::uint32_t fileSize = whole.u32(48, "file size");
    const std::string_view body = whole.span(0, fileSize, "the metafile's bytes, by its header,");
    // 64 bits wide, so adding a 32-bit record size cannot wrap it.
    std::uint64_t offset = 0;
    while (offset < body.size()) {
        const Bytes rest(body.substr(static_cast<std::size_t>(offset)),
            "record " + std::to_string(file.m_records.size()) + " of " + file.m_name);
        const std::uint32_t type = rest.u32(0, "record type");
        const std::uint32_t size = rest.u32(4, "record size");
        // A size of 0 would leave the offset where it is and the loop would never end; 8 is a
        // record with nothing after its prefix.
        if (size < RecordPrefixSize || size % 4 != 0)
            rest.fail("the record size " + std::to_string(size) + " is not a whole record");
        // The prefix stays in the record's bytes, which is why the player reads a record's first
        // own field at offset 8.
        file.m_records.push_back({type, rest.span(0, size, "the record")});
        offset += size;
        // Whatever the counted bytes hold after the end record is left unread.
        if (type == emr::EOF_)
            break;
        // The record is already in the list here, so a count of 1 means the header itself, which
        // is allowed.
        if (file.m_records.size() > 1 && type == emr::HEADER)
            rest.fail("a second header");
    }
    // A byte count of 0 skips the loop and leaves no records; that test comes first because back()
    // needs a non-empty list.
    if (file.m_records.empty() || file.m_records.back().type != emr::EOF_)
        whole.fail("the records end without the end record");
    return file;
}

} // namespace metafile
