// The lowest layer of the claim code: who is working, where the claims database is, the temporary
// folder, file copying and deleting, money texts with decimal rounding, and a few small text, cursor,
// colour and picture helpers. Everything here runs on the main thread; the session values are plain
// globals that the program's start-up writes and everyone reads.
// One header for the callers; each concern has its own source: Session.cpp, Aliases.cpp,
// FileCopies.cpp, DecimalRounding.cpp (money texts), FigureTexts.cpp, BlankTexts.cpp, Cursors.cpp,
// ColourTable.cpp and ScrambleBitmap.cpp.
#pragma once

#include <files/Paths.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class QCursor;

namespace core {

// Session values.
extern std::string CurrentUserName; // section of UserP.ini; "MANAGER" in the claim printer
extern std::int32_t CurrentUserID;
extern std::int32_t CurrentUserLevel; // 10 lists every diagram-library category
extern std::int32_t LastAttachmentID;
// Folders of this machine, never passed through Windows-1252: a name there may hold any character
// the file system does.
extern std::filesystem::path ApplicationFolder;
// The system's temporary folder (the claim printer puts its private folder of the run here).
extern std::filesystem::path TempFolder;

// The alias of the claims database folder.
inline constexpr std::string_view ClaimsDatabaseAlias = "KRVCLAIMSDB";

// Beside each program, naming the claims database folder.
inline constexpr std::string_view AliasFileName = "DBAlias.ini";
// `AliasFileName` in `ApplicationFolder`. Raises platform::FileError while that folder is empty.
std::filesystem::path AliasFilePath();
// The alias file's text as Windows-1252, decoded by text::fromUtf8OrCp1252: it is written by hand
// as often as by the product's set-up. Empty when the file does not exist. Raises
// platform::FileError when it exists but cannot be read, platform::EncodingError for UTF-8 naming
// a character Windows-1252 lacks.
std::string ReadAliasFileText();
// The table of claims, which every claims database holds.
inline constexpr std::string_view ClaimsTableFileName = "claims.db";
// A claims database folder that is not there (a share that is not mounted, a mistyped name) is
// never made: every table and log would land in a folder of the local disk that nobody reads.
// Raises platform::FileError naming the folder and the reason when it is no existing folder or
// holds no `ClaimsTableFileName` (found without regard to case).
void RequireDatabaseFolder(const std::string &folder);

// What the unit does when the program starts and ends: clear the alias and option caches and set
// `TempFolder`; at the end free the option cache and clear both again.
void initializeMiscFuncs();
void finalizeMiscFuncs();

// Database aliases of this process: a name (any letter case) for a folder. The program's start-up
// points `ClaimsDatabaseAlias` at the folder its configuration names.
void setAliasPath(std::string_view alias, std::string_view folder);
void clearAliases();

// The folder of an alias, cp1252, in the letter case it was given (the file system minds case);
// the last alias asked is cached. Raises platform::DatabaseError for an alias that is not known.
std::string GetAliasPath(std::string_view alias);
// The same without the cache.
std::string ReadAliasPathRaw(std::string_view alias);

void InitTempFolder();
// There are no short (8.3) names here: the path itself is the short form.
std::string GetShortPath(std::string_view path);
// Overwrites the destination. Raises platform::FileError: the system's text, " : ",
// "Error Copying File : " and the source path.
void CopyFileChecked(const std::filesystem::path &source, const std::filesystem::path &destination);
using files::DeleteFilesByMask;

// Rounds half away from zero on the value's decimal text (15 significant digits), so 2.675 gives
// 2.68 at two places and -2.5 gives -3 at none. Never fails: a value with no decimal text gives 0.
double RoundDecimals(int places, double value);
// Drops every "$" and ",", reads the rest as a number (nothing left reads as 0) and rounds it.
// Raises platform::ConvertError for a text that is no number.
double ParseMoneyText(std::string_view text, int places);
// A money text as people type it on forms: blanks and control characters, "$" and "," are dropped,
// a capital "O" reads as the digit 0, and a parenthesis anywhere makes the amount negative:
// "(1,2O5.50)" gives -1205.5, nothing left gives 0. Not rounded. Raises platform::ConvertError for
// a remainder that is no number.
double ParseSignedMoneyText(std::string_view text);
// The difference is strictly below the tolerance.
bool NearlyEqual(double tolerance, double a, double b);
// Fixed-point text with `decimals` digits after the point, padded on the left to `width`.
std::string FormatFixed(int width, int decimals, double value);
// Only digits, "$", "." and ","; the empty text counts as numeric.
bool IsNumericText(std::string_view text);
// Empty, or only blanks, tabs, carriage returns and line feeds.
bool IsBlank(std::string_view text);
// These trim the space character only; tabs stay.
std::string TrimLeadingBlanks(std::string_view text);
std::string TrimTrailingBlanks(std::string_view text);
std::string TrimBlanks(std::string_view text);

// The application's cursor: the hourglass, returning the cursor that was in force, and back.
// Without a GUI application both do nothing.
Qt::CursorShape ShowHourglass();
void SetScreenCursor(Qt::CursorShape cursor);
// A cursor picture of the program's own (the sketch's drawing cursors); the arrow shape clears it.
void SetScreenCursor(const QCursor &cursor);

// The sixteen-colour table of the stored colour indexes; any index outside 0..14 is white.
QColor ColorFromIndex(int index);

// The generator that scrambles stored pictures: a 32-bit linear congruential generator whose
// state starts at `seed` for every picture; each scramble byte is the top eight bits of the next
// state. Pictures scrambled by another program read right only with the key it used.
struct ScrambleKey
{
    std::uint32_t seed = 0x5EED2B1Du;
    std::uint32_t multiplier = 1664525u;
    std::uint32_t increment = 1013904223u;

    friend bool operator==(const ScrambleKey &, const ScrambleKey &) = default;
};
void setScrambleKey(const ScrambleKey &key);
ScrambleKey scrambleKey();

// A new picture of the same size, format and palette whose bytes, row by row including each row's
// filler bytes, are the source's combined with the scramble stream. Scrambling the result gives
// the source back.
QImage ScrambleBitmap(const QImage &bitmap);

} // namespace core
