// Text inside the programs is std::string holding Windows-1252 bytes, as the claim tables and
// ini files store it. These functions are the only crossings to UTF-8 (Qt, JSON, XML, paths,
// logs) and to the other code pages some tables are written in.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Every one of the 256 bytes maps to a character; the five bytes Windows-1252 leaves undefined
// (81 8D 8F 90 9D) map to the C1 controls of the same value, as Windows maps them.
std::string toUtf8(std::string_view cp1252);

// Raises platform::EncodingError for a character Windows-1252 cannot hold or for bytes that are
// not UTF-8.
std::string fromUtf8(std::string_view utf8);

// Text a person may have saved from any editor (DBAlias.ini): bytes that are valid UTF-8 and hold a
// byte above 127 are read as UTF-8, anything else as Windows-1252 as it stands. Raises
// platform::EncodingError for UTF-8 text naming a character Windows-1252 cannot hold.
std::string fromUtf8OrCp1252(std::string_view bytes);

QString toQString(std::string_view cp1252);
QString toQString(const char *cp1252);
// Raises platform::EncodingError for a character Windows-1252 cannot hold.
std::string fromQString(const QString &text);

// Tables are written in code pages 1252, 437, 850 and 866 (others are refused).
bool isSupportedCodePage(int codePage);

// Bytes of `codePage` as UTF-8. A byte the code page leaves undefined becomes U+FFFD; with
// codePage 0 (unknown) only ASCII is decoded and every other byte becomes U+FFFD.
std::string decode(std::string_view bytes, int codePage);

// The characters of the 256 bytes of a single-byte code page a document may name (rich text's
// \ansicpg and \fcharset): the Windows pages 1250 to 1258 and 874, the OEM pages 437, 737, 775,
// 850, 852, 855, 857, 860 to 866 and 869. A byte the code page leaves undefined is U+FFFD. nullopt
// for any other code page. The pages the tables use come from this layer's own tables, the others
// from the C library's converter.
std::optional<std::array<char16_t, 256>> codePageCharacters(int codePage);

// UTF-8 into `codePage`; raises platform::EncodingError for a character the code page lacks.
std::string encode(std::string_view utf8, int codePage);

// Between a table's code page and Windows-1252, as the table layer reads and writes.
// Reading: a character Windows-1252 lacks becomes "?". Writing: a character the table's code page
// lacks raises platform::EncodingError.
std::string toCp1252(std::string_view bytes, int codePage);
std::string fromCp1252(std::string_view cp1252, int codePage);

} // namespace text
