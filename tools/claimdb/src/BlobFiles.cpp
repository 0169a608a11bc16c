/*
 * Saves the blob or memo values of one table field as separate files, each named by a text field
 * of the same row. writeBlobFiles opens the table, resolves and checks both fields, makes the
 * folder and passes the rows in table order to one BlobFileWriter. For each row the writer fetches
 * the record, checks the decoded name and then creates the file. A refused row adds a message to
 * the shared result and the loop goes on, whereas an unknown field, a wrong field type or a folder
 * that cannot be made raises before any file is written.
 */
#include "Reading.h"
#include "claimdb/ClaimDb.h"

#include <text/Encoding.h>
#include <text/Errors.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace claimdb {
namespace {

// The cast to unsigned char is required: std::tolower is undefined for the negative values that
// bytes above 0x7F have where char is signed.
std::string folded(std::string_view name)
{
    std::string out(name);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Schema names are stored in the table's code page, so they are decoded before the comparison. The
// first match wins, and its position indexes both schema.fields and the values of a record.
std::size_t fieldPosition(const paradox::Table &table, std::string_view name)
{
    const paradox::Schema &schema = table.schema();
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        if (folded(text::decode(schema.fields[i].name, schema.codePage)) == folded(name))
            return i;
    }
    throw platform::DatabaseError(table.path().string() + ": the table has no field \"" + std::string(name) + "\"");
}

// Why a name from the table is not a plain file name of the folder; empty when it is one.
std::string unplainness(const std::string &name)
{
    if (name.empty())
        return "it is empty";
    if (name == "." || name == "..")
        return "it names a folder";
    if (name.find_first_of("/\\") != std::string::npos)
        return "it holds a folder separator";
    if (name.find('\0') != std::string::npos)
        return "it holds a NUL character";
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) != 0 && name[1] == ':')
        return "it starts with a drive letter";
    return {};
}

// The name as a message shows it: control characters, which table data may hold, as "?".
std::string shown(std::string name)
{
    for (char &c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return "\"" + name + "\"";
}

// Keeps a reference to the table, which must therefore outlive the writer.
class BlobFileWriter
{
public:
    BlobFileWriter(const paradox::Table &table, std::size_t blobField, std::size_t nameField)
        : m_table(table)
        , m_blobField(blobField)
        , m_nameField(nameField)
    {
    }

    // A damaged value leaves its row out, named; the sound rows after it are still written.
    void writeRow(std::size_t position, const std::filesystem::path &folder, BlobFiles &result) const
    {
        // Positions count from 0 and messages from 1, so position 0 is reported as "row 1: ".
        const std::string row = "row " + std::to_string(position + 1) + ": ";
        try {
            // Other exceptions than DamagedInputError pass through and end the whole run; files
            // written by then stay in the folder.
            writeValue(position, folder, row, result);
        } catch (const platform::DamagedInputError &error) {
            result.refused.push_back(row + error.what() + "; the row is left out");
        }
    }

private:
    void writeValue(
        std::size_t position, const std::filesystem::path &folder, const std::string &row, BlobFiles &result) const
    {
        const paradox::Record record = m_table.record(position);
        // The blob is tested before the name, so a row with a NULL value gives no message even
        // when its name is unusable.
        const auto *blob = std::get_if<paradox::BlobRef>(&record[m_blobField]);
        if (!blob)
            return; // a NULL value has no file
        const std::string name = nameOf(record[m_nameField]);
        if (const std::string why = unplainness(name); !why.empty()) {
            result.refused.push_back(
                row + "the name " + shown(name) + " is not a plain file name (" + why + "); the row is left out");
            return;
        }
        // The name must have passed unplainness() before it is joined to the folder: an absolute
        // path on the right of "/" would replace the folder altogether.
        if (const std::string failure = writeNewFile(folder / name, m_table.blobData(*blob)); !failure.empty()) {
            result.refused.push_back(row + failure + "; the row is left out");
            return;
        }
        result.written.push_back(name);
    }

    // A NULL name comes back empty and is then refused by unplainness(). Reading a memo name may
    // raise DamagedInputError, which writeRow turns into a refusal.
    std::string nameOf(const paradox::Value &value) const
    {
        const int codePage = m_table.schema().codePage;
        if (const auto *text = std::get_if<std::string>(&value))
            return text::decode(*text, codePage);
        if (const auto *memo = std::get_if<paradox::BlobRef>(&value))
            return text::decode(m_table.blobData(*memo), codePage);
        return {};
    }

    // Never through a link and never over an existing file: a name from table data must not
    // reach outside the folder or replace what another row wrote.
    static std::string writeNewFile(const std::filesystem::path &file, const std::string &data)
    {
        // O_EXCL makes the check for an existing file and its creation one step, and it also fails
        // on a symbolic link, even one that points nowhere. The process's umask narrows mode 0666.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                return shown(file.filename().string()) + " exists already and is not overwritten";
            return "cannot create \"" + file.string() + "\": " + std::strerror(errno);
        }
        std::size_t done = 0;
        // write() may take fewer bytes than asked: if 4096 of 10000 are accepted, the next round
        // offers the remaining 5904. An interrupted call is repeated from the same place. Empty
        // data skips the loop and leaves an empty file.
        while (done < data.size()) {
            const ssize_t put = ::write(fd, data.data() + done, data.size() - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        const std::string failure = "cannot write \"" + file.string() + "\": " + std::strerror(errno);
        // The result of close() counts too, because some file systems report a failed write no
        // earlier than that.
        if (::close(fd) != 0 || done < data.size()) {
            // A file cut short would pass for the row's value.
            ::unlink(file.c_str());
            return failure;
        }
        return {};
    }

    const paradox::Table &m_table;
    std::size_t m_blobField;
    std::size_t m_nameField;
};

} // namespace

BlobFiles writeBlobFiles(const std::filesystem::path &dbFile, std::string_view field, std::string_view nameField,
    const std::filesystem::path &folder, const ReadOptions &options)
{
    const paradox::Table table = openForReading(dbFile, options);
    const std::size_t blob = fieldPosition(table, field);
    const std::size_t name = fieldPosition(table, nameField);
    const paradox::Schema &schema = table.schema();
    // Both types are checked before the folder is made, so a call with the wrong field leaves
    // nothing on disk.
    if (!paradox::isBlobType(schema.fields[blob].type))
        throw platform::DatabaseError(
            table.path().string() + ": \"" + std::string(field) + "\" is not a blob or memo field");
    const paradox::FieldType nameType = schema.fields[name].type;
    if (nameType != paradox::FieldType::Alpha && nameType != paradox::FieldType::Memo)
        throw platform::DatabaseError(
            table.path().string() + ": \"" + std::string(nameField) + "\" is not a text field");
    std::error_code error;
    // A folder that exists already is no error here; missing parents are made as well.
    std::filesystem::create_directories(folder, error);
    if (error)
        throw platform::FileError("cannot create the folder \"" + folder.string() + "\": " + error.message());

    BlobFiles result;
    const BlobFileWriter writer(table, blob, name);
    for (std::size_t position = 0; position < table.recordCount(); ++position)
        writer.writeRow(position, folder, result);
    return result;
}

} // namespace claimdb
