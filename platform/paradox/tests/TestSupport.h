// Helpers shared by the codec's tests: temporary folders, sample copies, and the view of a value
// that the reference dumps use.
#pragma once

#include "Journal.h"

#include <paradox/Table.h>
#include <text/Encoding.h>

#include <QCryptographicHash>
#include <nlohmann/json.hpp>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace paradox::test {

inline const std::filesystem::path samplesFolder = std::filesystem::path(TEST_SOURCE_DIR) / "samples";

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "paradox-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        m_path = pattern;
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Breaks, for its lifetime, a system call that waits on what stands at a name (an open of a pipe
// waits for a writer, for good): the call then fails as interrupted, and the test sees that error
// in place of the refusal it expects, instead of hanging. The time is far beyond any open's.
class WaitBreaker
{
public:
    WaitBreaker()
    {
        struct sigaction action
        {
        };
        action.sa_handler = +[](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no restart: the waiting call returns
        ::sigaction(SIGALRM, &action, &m_previous);
        ::alarm(20);
    }
    WaitBreaker(const WaitBreaker &) = delete;
    WaitBreaker &operator=(const WaitBreaker &) = delete;
    ~WaitBreaker()
    {
        ::alarm(0);
        ::sigaction(SIGALRM, &m_previous, nullptr);
    }

private:
    struct sigaction m_previous
    {
    };
};

// Options that keep the journal of a test inside the test's own (separate) folder.
inline OpenOptions optionsWithJournalIn(const std::filesystem::path &folder, OpenMode mode = OpenMode::ReadWrite)
{
    OpenOptions options;
    options.mode = mode;
    options.journalFolder = folder;
    return options;
}

// Copies every file of a sample table (NAME.*) into `folder`, writable.
inline void copySample(const std::string &stem, const std::filesystem::path &folder)
{
    for (const auto &entry : std::filesystem::directory_iterator(samplesFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem + ".", 0) == 0 && name.find("expected") == std::string::npos) {
            std::filesystem::copy_file(entry.path(), folder / name);
            std::filesystem::permissions(
                folder / name, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        }
    }
}

// A table's record set read value by value, as the dataset layer reads it.
inline std::vector<Record> valuesOf(const RecordSet &set)
{
    std::vector<Record> records(set.size());
    for (std::size_t position = 0; position < set.size(); ++position) {
        for (std::size_t field = 0; field < set.fieldCount(); ++field)
            records[position].push_back(set.value(position, field));
    }
    return records;
}

// The memo in the second field of every row, as a reader finds them; raises what the reader raises.
inline std::vector<std::string> memosOf(const Table &table)
{
    std::vector<std::string> memos;
    for (std::size_t position = 0; position < table.recordCount(); ++position)
        memos.push_back(table.blobData(std::get<BlobRef>(table.record(position)[1])));
    return memos;
}

inline std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string sha256Hex(const std::string &data)
{
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(data.data(), static_cast<qsizetype>(data.size())), QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

// Proleptic Gregorian date of a day number counted from 0001-01-01 = 1 (civil-from-days).
inline std::string dateText(std::int64_t dayNumber)
{
    const std::int64_t z = dayNumber - 719163 + 719468; // shift to days since 0000-03-01
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t year = yoe + era * 400;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2)
        ++year;
    char text[96];
    if (year < 0)
        std::snprintf(text, sizeof text, "-%04lld-%02lld-%02lld", static_cast<long long>(-year),
            static_cast<long long>(month), static_cast<long long>(day));
    else
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
            static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

inline std::string timeText(std::int64_t milliseconds)
{
    char text[96];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(milliseconds / 3600000),
        static_cast<long long>(milliseconds / 60000 % 60), static_cast<long long>(milliseconds / 1000 % 60),
        static_cast<long long>(milliseconds % 1000));
    return text;
}

inline std::string hexText(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// A value as the reference dumps show it.
inline nlohmann::json dumpValue(const Table &table, const Field &field, const Value &value)
{
    if (isNull(value))
        return nullptr;
    switch (field.type) {
    case FieldType::Alpha:
        return text::decode(std::get<std::string>(value), table.schema().codePage);
    case FieldType::Bytes:
        return hexText(std::get<std::string>(value));
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return std::get<std::int32_t>(value);
    case FieldType::Number:
    case FieldType::Currency:
        return std::get<double>(value);
    case FieldType::Date:
        return dateText(std::get<std::int32_t>(value));
    case FieldType::Time:
        return timeText(std::get<std::int32_t>(value));
    case FieldType::Timestamp: {
        const auto milliseconds = static_cast<std::int64_t>(std::llround(std::get<double>(value)));
        const std::int64_t msPerDay = 86400000;
        const std::int64_t day =
            milliseconds >= 0 ? milliseconds / msPerDay : -((-milliseconds + msPerDay - 1) / msPerDay);
        return dateText(day) + "T" + timeText(milliseconds - day * msPerDay);
    }
    case FieldType::Logical:
        return std::get<bool>(value);
    case FieldType::Bcd:
        return std::get<Decimal>(value).text;
    default: {
        const std::string data = table.blobData(std::get<BlobRef>(value));
        return nlohmann::json{{"len", data.size()}, {"sha256", sha256Hex(data)}};
    }
    }
}


// Writes `record` over the table's first row in a child process that is killed once every step of
// the write is flushed, before its journal is cleared: the hot journal a crash at that moment leaves.
inline void killTheWriteAfterItsLastFlush(const std::filesystem::path &table, const std::filesystem::path &journalFolder,
                                          const Record &record)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            Table open = Table::open(table, optionsWithJournalIn(journalFolder));
            setBetweenStepsHook([](std::size_t written, std::size_t steps) {
                if (written == steps)
                    ::kill(::getpid(), SIGKILL);
            });
            open.update(0, record);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child: %s\n", error.what());
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the write failed before its kill";
}

} // namespace paradox::test
