/*
 * Puts a table on disk behind the storage interface and keeps its text in Windows-1252 for the
 * callers. Text is converted from the table's code page on reading and back on writing; a table
 * already in 1252 skips the conversion. On an update the new record is compared with the stored
 * one, so that unchanged text keeps its original bytes. The journal folder is one setting for the
 * whole process, read when a table is opened, so it has to be set before that.
 */
#include "ParadoxStorage.h"

#include "Values.h"
#include "db/Catalogue.h"
#include "text/Encoding.h"
#include "text/Errors.h"

#include <mutex>

namespace db {

namespace {

// The mutex guards the folder; both are reached through journalSetting.
struct JournalSetting
{
    std::mutex mutex;
    std::filesystem::path folder;
};

JournalSetting &journalSetting()
{
    // Built on first use, which the language makes safe between threads and independent of the
    // order in which other statics are set up.
    static JournalSetting setting;
    return setting;
}

paradox::OpenOptions openOptions(const std::filesystem::path &dbFile, OpenMode mode)
{
    paradox::OpenOptions options;
    switch (mode) {
    case OpenMode::ReadWrite:
        options.mode = paradox::OpenMode::ReadWrite;
        break;
    case OpenMode::ReadOnly:
        options.mode = paradox::OpenMode::ReadOnly;
        break;
    case OpenMode::Exclusive:
        options.mode = paradox::OpenMode::Exclusive;
        break;
    }
    // Copied at this moment: a later setJournalFolder does not reach options already made.
    options.journalFolder = journalFolder();
    const std::string file = dbFile.string();
    // The name is captured by value because the callback can run after this function has returned.
    options.onIndexNotRebuilt = [file](const std::string &problem) { reportIndexNotRebuilt(file + ": " + problem); };
    return options;
}

} // namespace

void setJournalFolder(const std::filesystem::path &folder)
{
    JournalSetting &setting = journalSetting();
    const std::lock_guard lock(setting.mutex);
    setting.folder = folder;
}

std::filesystem::path journalFolder()
{
    JournalSetting &setting = journalSetting();
    const std::lock_guard lock(setting.mutex);
    // The copy is made while the lock is held; a reference would let the caller read the folder
    // without it.
    return setting.folder;
}

void requireJournalFolder()
{
    paradox::requireJournalFolder(journalFolder());
}

void requireUsableJournal(const std::filesystem::path &dbFile)
{
    paradox::requireUsableJournal(journalFolder(), dbFile);
}

ParadoxStorage::ParadoxStorage(const std::filesystem::path &dbFile, OpenMode mode)
    : m_table(paradox::Table::open(dbFile, openOptions(dbFile, mode)))
    , m_readOnly(mode == OpenMode::ReadOnly)
{
    for (paradox::Field field : m_table.schema().fields) {
        field.name = text::toCp1252(field.name, codePage());
        m_fields.push_back(std::move(field));
    }
    // Comes after the loop, since namedIndexes takes names and positions from m_fields.
    m_indexes = namedIndexes();
}

int ParadoxStorage::codePage() const
{
    // A table that names no code page is taken as it stands.
    const int codePage = m_table.schema().codePage;
    return codePage == 0 ? 1252 : codePage;
}

// Starts from the indexes the table reports and completes them from the catalogue's description,
// if there is one. Only when the table reports none are they built from the description alone.
std::vector<paradox::IndexDefinition> ParadoxStorage::namedIndexes() const
{
    const auto description = describedTable(m_table.path().filename().string());
    std::vector<paradox::IndexDefinition> indexes = m_table.schema().secondaryIndexes;
    for (paradox::IndexDefinition &index : indexes) {
        // A single-field index goes by the name of its field.
        if (index.name.empty() && index.fields.size() == 1)
            index.name = m_fields.at(static_cast<std::size_t>(index.fields.front())).name;
        else
            index.name = text::toCp1252(index.name, codePage());
        // The index files do not tell whether an index ignores case; the description does.
        if (description) {
            for (const IndexDescription &named : description->indexes) {
                // The description can switch ignoring case on but never off.
                if (equalsIgnoringCase(named.name, index.name))
                    index.caseInsensitive = index.caseInsensitive || named.caseInsensitive;
            }
        }
    }
    if (!indexes.empty() || !description)
        return indexes;
    for (const IndexDescription &named : description->indexes) {
        paradox::IndexDefinition index{named.name, {}, named.descending, named.caseInsensitive, true};
        // Turns field names into positions, in the order the index lists them. A name not found
        // adds nothing, so the count falls short and the index is dropped below.
        for (const std::string &fieldName : named.fields) {
            for (std::size_t i = 0; i < m_fields.size(); ++i) {
                if (equalsIgnoringCase(m_fields[i].name, fieldName))
                    index.fields.push_back(static_cast<int>(i));
            }
        }
        // An index on fields this table lacks is not offered: choosing it raises "not found".
        if (index.fields.size() == named.fields.size())
            indexes.push_back(std::move(index));
    }
    return indexes;
}

paradox::Record ParadoxStorage::record(std::size_t position) const
{
    paradox::Record record = m_table.record(position);
    for (std::size_t i = 0; i < record.size(); ++i) {
        // Only alpha text sits in the record itself; a memo is a reference here and is converted
        // in blobData.
        if (auto *text = std::get_if<std::string>(&record[i]); text && m_fields[i].type == paradox::FieldType::Alpha)
            *text = text::toCp1252(*text, codePage());
    }
    return record;
}

namespace {

// A table's records, decoded as they are read, alpha text converted from the table's code page.
class TableRows final : public Rows
{
public:
    // Decides once for each field whether it needs converting, so that value() has just a flag to
    // check. The rows share the record set and keep no reference to the fields, so they may
    // outlive the storage.
    TableRows(std::shared_ptr<const paradox::RecordSet> set, int codePage, const std::vector<paradox::Field> &fields)
        : m_set(std::move(set))
        , m_codePage(codePage)
    {
        for (const paradox::Field &field : fields)
            m_converted.push_back(codePage != 1252 && field.type == paradox::FieldType::Alpha);
    }

    std::size_t size() const override { return m_set->size(); }
    std::size_t fieldCount() const override { return m_set->fieldCount(); }
    paradox::Value value(std::size_t position, std::size_t field) const override
    {
        paradox::Value value = m_set->value(position, field);
        if (auto *text = std::get_if<std::string>(&value); text && m_converted[field])
            *text = text::toCp1252(*text, m_codePage);
        return value;
    }
    // The bytes in the table's own code page, without the conversion value() makes.
    paradox::Value storedValue(std::size_t position, std::size_t field) const override
    {
        return m_set->value(position, field);
    }
    std::shared_ptr<const void> source() const override { return m_set; }

private:
    std::shared_ptr<const paradox::RecordSet> m_set;
    int m_codePage;
    std::vector<bool> m_converted;
};

} // namespace

std::shared_ptr<const Rows> ParadoxStorage::records() const
{
    return std::make_shared<const TableRows>(m_table.records(), codePage(), m_fields);
}

// Only a memo is converted; other blobs come back byte for byte. A value that is no blob
// reference, null included, gives an empty string.
std::string ParadoxStorage::blobData(const paradox::Value &blob, paradox::FieldType type) const
{
    const auto *stored = std::get_if<paradox::BlobRef>(&blob);
    if (!stored)
        return {};
    const std::string bytes = m_table.blobData(*stored);
    return type == paradox::FieldType::Memo ? text::toCp1252(bytes, codePage()) : bytes;
}

std::string ParadoxStorage::storedBlobData(const paradox::Value &blob) const
{
    const auto *stored = std::get_if<paradox::BlobRef>(&blob);
    return stored ? m_table.blobData(*stored) : std::string();
}

paradox::Table::KeySearch ParadoxStorage::lowerBound(const paradox::Record &key) const
{
    // A key must be in the table's code page, or it would be compared with bytes of another
    // encoding.
    return isStoredAsGiven() ? m_table.lowerBound(key) : m_table.lowerBound(toTable(key, {}));
}

std::size_t ParadoxStorage::insert(const paradox::Record &record)
{
    return isStoredAsGiven() ? m_table.insert(record) : m_table.insert(toTable(record, {}));
}

std::size_t ParadoxStorage::update(std::size_t position, const paradox::Record &record)
{
    if (isStoredAsGiven())
        return m_table.update(position, record);
    // The stored record is read first so that toTable can tell which texts are unchanged.
    return m_table.update(position, toTable(record, storedRecord(position)));
}

// The texts in stored are already the table's bytes, listed by field index, and go in without
// conversion.
std::size_t ParadoxStorage::insertStored(const paradox::Record &record, const StoredTexts &stored)
{
    return isStoredAsGiven() ? m_table.insert(withStored(record, stored)) : m_table.insert(toTable(record, {}, stored));
}

std::size_t ParadoxStorage::updateStored(std::size_t position, const paradox::Record &record, const StoredTexts &stored)
{
    if (isStoredAsGiven())
        return m_table.update(position, withStored(record, stored));
    return m_table.update(position, toTable(record, storedRecord(position), stored));
}

// Everything is converted before the table is touched: a text the code page cannot hold raises
// here, with none of the changes written.
void ParadoxStorage::updateMany(const std::vector<StoredChange> &changes)
{
    std::vector<std::pair<std::size_t, paradox::Record>> converted;
    converted.reserve(changes.size());
    for (const StoredChange &change : changes) {
        converted.emplace_back(change.position,
            isStoredAsGiven() ? withStored(change.record, change.stored)
                              : toTable(change.record, storedRecord(change.position), change.stored));
    }
    m_table.updateMany(converted);
}

bool ParadoxStorage::isStoredAsGiven() const
{
    // Windows-1252 text needs no conversion, so a record is not copied (with its blobs) to store it.
    return codePage() == 1252;
}

// An empty record leaves toTable nothing to compare with, so every text is converted and the
// table's update then meets the bad position.
paradox::Record ParadoxStorage::storedRecord(std::size_t position) const
{
    // A position the table lacks is the table's to refuse, in its own words.
    return position < m_table.recordCount() ? m_table.record(position) : paradox::Record();
}

// Converts the stored bytes just as reading does and compares the result with the text. A stored
// null is never "as read", so a text put in its place gets converted.
bool ParadoxStorage::isAsRead(const paradox::Value &stored, const std::string &text, paradox::FieldType type) const
{
    if (type == paradox::FieldType::Alpha) {
        const auto *bytes = std::get_if<std::string>(&stored);
        return bytes && text::toCp1252(*bytes, codePage()) == text;
    }
    const auto *blob = std::get_if<paradox::BlobRef>(&stored);
    // Reading converts byte for byte: a note of another length is another note, and is not read.
    return blob && blob->length == text.size() && text::toCp1252(m_table.blobData(*blob), codePage()) == text;
}

// For each text the first that applies wins: bytes given in kept, the stored value if the text is
// unchanged, and last a fresh conversion. Other values and fields without code page text are
// copied as they are.
paradox::Record ParadoxStorage::toTable(
    const paradox::Record &record, const paradox::Record &stored, const StoredTexts &kept) const
{
    paradox::Record converted = record;
    for (std::size_t i = 0; i < converted.size() && i < m_fields.size(); ++i) {
        auto *text = std::get_if<std::string>(&converted[i]);
        if (!text || !isCodePageText(m_fields[i].type))
            continue;
        if (const auto given = kept.find(i); given != kept.end()) {
            *text = given->second;
            continue;
        }
        // Reading put "?" for every character Windows-1252 lacks: a value the program gives back as
        // it read it keeps the bytes it was read from, or the "?" would be written over them.
        if (i < stored.size() && isAsRead(stored[i], *text, m_fields[i].type)) {
            // For a memo this puts a blob reference where the string was, so text points at
            // nothing usable afterwards and the loop must go on to the next field.
            converted[i] = stored[i];
            continue;
        }
        *text = toCodePage(i, *text);
    }
    return converted;
}

// Turns an encoding error into a database error that names the table, the field and the code page,
// which the converter does not know.
std::string ParadoxStorage::toCodePage(std::size_t field, std::string_view text) const
{
    try {
        return text::fromCp1252(text, codePage());
    } catch (const platform::EncodingError &error) {
        throw platform::DatabaseError(m_table.path().string() + ": field '" + m_fields.at(field).name
                                      + "' holds a character code page " + std::to_string(codePage()) + " lacks ("
                                      + error.what() + ")");
    }
}

// Runs the conversion only for the error it may raise and drops the result. It lets a caller check
// a text before storing it; a 1252 table accepts any.
void ParadoxStorage::requireStorable(std::size_t field, std::string_view text) const
{
    if (!isStoredAsGiven() && isCodePageText(m_fields.at(field).type))
        static_cast<void>(toCodePage(field, text));
}

} // namespace db
