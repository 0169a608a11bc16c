// Not API: the record types of the enhanced metafile format, by their standard names.
#pragma once

#include <cstdint>
#include <string>

namespace metafile::emr {

// Gives the numbers that tell one metafile record from another. The format fixes these values, so
// each is written out and the gaps must stay: closing one would make later names match the wrong
// records. The enum is unscoped over 32 bits, so a name converts by itself to the number
// recordName takes.
enum : std::uint32_t {
    HEADER = 1,
    POLYGON = 3,
    POLYLINE = 4,
    POLYLINETO = 6,
    SETWINDOWEXTEX = 9,
    SETWINDOWORGEX = 10,
    SETVIEWPORTEXTEX = 11,
    SETVIEWPORTORGEX = 12,
    SETBRUSHORGEX = 13,
    // The underscore keeps the name clear of the standard library's EOF macro, which would
    // otherwise replace it.
    EOF_ = 14,
    SETMAPMODE = 17,
    SETBKMODE = 18,
    SETPOLYFILLMODE = 19,
    SETROP2 = 20,
    SETSTRETCHBLTMODE = 21,
    SETTEXTALIGN = 22,
    SETTEXTCOLOR = 24,
    SETBKCOLOR = 25,
    MOVETOEX = 27,
    SETMETARGN = 28,
    INTERSECTCLIPRECT = 30,
    SCALEVIEWPORTEXTEX = 31,
    SCALEWINDOWEXTEX = 32,
    SAVEDC = 33,
    RESTOREDC = 34,
    SETWORLDTRANSFORM = 35,
    MODIFYWORLDTRANSFORM = 36,
    SELECTOBJECT = 37,
    CREATEPEN = 38,
    CREATEBRUSHINDIRECT = 39,
    DELETEOBJECT = 40,
    ELLIPSE = 42,
    RECTANGLE = 43,
    ROUNDRECT = 44,
    ARC = 45,
    CHORD = 46,
    PIE = 47,
    SELECTPALETTE = 48,
    CREATEPALETTE = 49,
    REALIZEPALETTE = 52,
    LINETO = 54,
    SETMITERLIMIT = 58,
    BEGINPATH = 59,
    ENDPATH = 60,
    CLOSEFIGURE = 61,
    FILLPATH = 62,
    GDICOMMENT = 70,
    FILLRGN = 71,
    BITBLT = 76,
    STRETCHBLT = 77,
    STRETCHDIBITS = 81,
    EXTCREATEFONTINDIRECTW = 82,
    EXTTEXTOUTA = 83,
    EXTTEXTOUTW = 84,
    // The 16 forms store point coordinates as 16-bit integers where POLYGON and its kin use 32, so
    // the two need different reading.
    POLYGON16 = 86,
    POLYLINE16 = 87,
    POLYLINETO16 = 89,
    CREATEMONOBRUSH = 93,
    CREATEDIBPATTERNBRUSHPT = 94,
    EXTCREATEPEN = 95,
    SETICMMODE = 98,
    SETLAYOUT = 115,
};

// "EMR_LINETO" for messages; "record type 200" for a type without a name here.
std::string recordName(std::uint32_t type);

} // namespace metafile::emr
