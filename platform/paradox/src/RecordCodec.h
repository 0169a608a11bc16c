// Field values in records: decoding and encoding (not API).
#pragma once

#include "paradox/Table.h"

#include <string>
#include <string_view>
#include <vector>

namespace paradox {

// Where each field starts in a record.
std::vector<std::size_t> fieldOffsets(const std::vector<Field> &fields);

// The blob descriptor at the end of a blob field's bytes.
constexpr std::size_t blobDescriptorBytes = 10;

// `bytes` holds exactly the field's recordBytes().
Value decodeField(const Field &field, std::string_view bytes);

// Writes a scalar value into `out` (exactly the field's recordBytes(), zero on entry).
// Raises platform::DatabaseError naming `fieldName` for a value the field cannot hold.
// Blob fields are written by the table, which knows the .MB.
void encodeScalar(const Field &field, const Value &value, char *out);

// The in-record part of a blob field.
void encodeBlobField(const Field &field, const BlobRef &blob, char *out);
BlobRef decodeBlobField(const Field &field, std::string_view bytes);

} // namespace paradox
