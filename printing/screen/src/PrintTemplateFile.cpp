/*
 * Turns a list of stored print entries into one flat byte string and back. The string holds the
 * signature, a version and a row count, then for each row the print kind, two text sizes and the
 * two texts. Decoding takes these parts in the order in which encoding wrote them, through a
 * reader that moves one position forward and throws when bytes are short or left over. A change to
 * the layout therefore has to be made in both functions together.
 */
#include "printing/PrintTemplateFile.h"

#include <text/Errors.h>

#include <array>

namespace printing {

namespace {

constexpr std::string_view Signature = "PLVPTMPL";
constexpr std::uint32_t CurrentVersion = 1;
constexpr std::size_t CountBytes = 4;

// Writes the lowest byte first whatever the machine's own byte order: 258 becomes 02 01 00 00.
void putCount(std::string &out, std::uint32_t value)
{
    for (std::size_t byte = 0; byte < CountBytes; ++byte)
        out.push_back(static_cast<char>((value >> (8 * byte)) & 0xFFu));
}

class Reader
{
public:
    Reader(std::string_view bytes, std::string_view fileName)
        : m_bytes(bytes)
        , m_fileName(fileName)
    {
    }

    std::uint32_t count(const char *what)
    {
        const std::string_view raw = take(CountBytes, what);
        std::uint32_t value = 0;
        // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended
        // into the higher bits.
        for (std::size_t byte = 0; byte < CountBytes; ++byte)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(raw[byte])) << (8 * byte);
        return value;
    }
    std::string_view take(std::size_t size, const char *what)
    {
        // The position never passes the end, so this subtraction cannot wrap, while adding a huge
        // size to the position could.
        if (size > m_bytes.size() - m_position)
            fail(std::string(what) + " runs past the end of the file");
        const std::string_view part = m_bytes.substr(m_position, size);
        m_position += size;
        return part;
    }
    bool atEnd() const { return m_position == m_bytes.size(); }
    [[noreturn]] void fail(const std::string &why) const
    {
        throw platform::DamagedInputError(std::string(m_fileName) + " is damaged: " + why);
    }

private:
    std::string_view m_bytes;
    std::string_view m_fileName;
    std::size_t m_position = 0;
};

} // namespace

std::string encodePrintTemplate(const std::vector<StoredPrintEntry> &entries)
{
    std::string out(Signature);
    putCount(out, CurrentVersion);
    putCount(out, static_cast<std::uint32_t>(entries.size()));
    for (const StoredPrintEntry &entry : entries) {
        // A negative kind is stored as its two's complement bits, and the cast back in
        // decodePrintTemplate restores it.
        putCount(out, static_cast<std::uint32_t>(entry.PrtType));
        putCount(out, static_cast<std::uint32_t>(entry.Description.size()));
        putCount(out, static_cast<std::uint32_t>(entry.StoredOptions.size()));
        out += entry.Description;
        out += entry.StoredOptions;
    }
    return out;
}

std::vector<StoredPrintEntry> decodePrintTemplate(std::string_view bytes, std::string_view fileName)
{
    Reader reader(bytes, fileName);
    // On input shorter than the signature, substr returns what there is, so such a file gets this
    // message and not the reader's.
    if (bytes.substr(0, Signature.size()) != Signature)
        reader.fail("it is not a print template file of this program");
    static_cast<void>(reader.take(Signature.size(), "the signature"));
    const std::uint32_t version = reader.count("the version");
    if (version != CurrentVersion)
        reader.fail("version " + std::to_string(version) + " is not one this program reads");
    const std::uint32_t rows = reader.count("the row count");
    std::vector<StoredPrintEntry> entries;
    // The list grows row by row, so a damaged, huge row count ends in a reader error at the first
    // missing row, not in a large allocation up front.
    for (std::uint32_t row = 0; row < rows; ++row) {
        StoredPrintEntry entry;
        entry.PrtType = static_cast<std::int32_t>(reader.count("a row's print kind"));
        const std::uint32_t descriptionBytes = reader.count("a row's description size");
        const std::uint32_t optionBytes = reader.count("a row's options size");
        entry.Description = reader.take(descriptionBytes, "a row's description");
        entry.StoredOptions = reader.take(optionBytes, "a row's options");
        entries.push_back(std::move(entry));
    }
    if (!reader.atEnd())
        reader.fail("bytes follow the last row");
    return entries;
}

} // namespace printing
