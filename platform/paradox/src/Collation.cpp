/*
 * Decides whether sorting alpha keys by raw bytes can be relied on, from the sort order alone or
 * from the sort order together with the values present.
 */
#include "Collation.h"

#include <cctype>

namespace paradox {

namespace {

constexpr int asciiSortOrder = 0x00;

} // namespace

bool collationMayDifferFromBytes(int sortOrder)
{
    return sortOrder != asciiSortOrder;
}

bool byteOrderIsExact(const std::vector<std::string> &alphaValues, int sortOrder)
{
    if (!collationMayDifferFromBytes(sortOrder))
        return true;
    // The flags span the whole list: "abc" beside "XYZ" already counts as mixed case.
    bool lower = false;
    bool upper = false;
    for (const std::string &value : alphaValues)
        for (char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80)
                return false;
            lower = lower || std::islower(byte);
            upper = upper || std::isupper(byte);
        }
    return !(lower && upper);
}

} // namespace paradox
