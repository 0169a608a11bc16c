// The header of .DB, .PX, .Xnn/.XGn and .Ynn/.YGn files (not API).
#pragma once

#include "paradox/Table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace paradox {

namespace offsets {
constexpr std::size_t recordSize = 0x00;
constexpr std::size_t headerSize = 0x02;
constexpr std::size_t fileType = 0x04;
constexpr std::size_t blockSizeKb = 0x05;
constexpr std::size_t numRecords = 0x06;
constexpr std::size_t usedBlocks = 0x0A;
constexpr std::size_t fileBlocks = 0x0C;
constexpr std::size_t firstBlock = 0x0E;
constexpr std::size_t lastBlock = 0x10;
constexpr std::size_t modifiedFlags1 = 0x14;
constexpr std::size_t indexFieldNumber = 0x15;
constexpr std::size_t indexRoot = 0x1E;
constexpr std::size_t indexLevels = 0x20;
constexpr std::size_t numFields = 0x21;
constexpr std::size_t keyFields = 0x23;
constexpr std::size_t encryption1 = 0x25;
constexpr std::size_t sortOrder = 0x29;
constexpr std::size_t indexStamp = 0x2C;
constexpr std::size_t changeCount1 = 0x2D;
constexpr std::size_t changeCount2 = 0x2E;
constexpr std::size_t fileVersionId = 0x39;
constexpr std::size_t maxBlocks = 0x3A;
constexpr std::size_t autoInc = 0x49;
constexpr std::size_t firstFreeBlock = 0x4D;
constexpr std::size_t realHeaderSize = 0x51;
constexpr std::size_t direction = 0x55;
constexpr std::size_t extension = 0x58;
constexpr std::size_t encryption2 = 0x5C;
constexpr std::size_t updateTime = 0x60;
constexpr std::size_t codePage = 0x6A;
constexpr std::size_t variablePartWithExtension = 0x78;
} // namespace offsets

enum FileType : std::uint8_t {
    KeyedData = 0,
    PrimaryIndex = 1,
    UnkeyedData = 2,
    SingleIndex = 3,
    SingleIndexOfIndex = 4,
    MaintainedSingleIndex = 5,
    CompositeIndex = 6,
    CompositeIndexOfIndex = 7,
    MaintainedCompositeIndex = 8,
};

bool isIndexOfIndex(int fileType);
bool isSecondaryIndex(int fileType);
bool isMaintainedIndex(int fileType);

struct Header
{
    std::string bytes; // the whole header, headerSize bytes

    int recordSize = 0;
    int headerSize = 0;
    int fileType = 0;
    int blockSize = 0;
    std::uint32_t numRecords = 0;
    int usedBlocks = 0;
    int fileBlocks = 0;
    int firstBlock = 0;
    int lastBlock = 0;
    int indexRoot = 0;
    int indexLevels = 0;
    int keyFields = 0;
    int sortOrder = 0;
    int fileVersionId = 0;
    std::uint32_t autoInc = 0;
    int firstFreeBlock = 0;
    int codePage = 0;
    int indexFieldNumber = 0;
    int direction = 0;
    std::vector<Field> fields;
    std::vector<int> fieldNumbers;
    std::string sortOrderName;
    std::string indexName;

    // Puts the counters above back into `bytes`.
    void storeCounters();
    std::uint8_t changeCount1() const;
    void setChangeCount1(std::uint8_t value);
    std::uint8_t changeCount2() const;
    void setIndexStamp(std::uint8_t value);
    void setUpdateTime(std::uint32_t unixTime);
    bool hasExtension() const;
    // The format's "needs a rebuild" mark. A writer sets it while the data blocks change and the
    // counters above may disagree with them; a table found with it set was left so by a crash.
    bool isMarkedForRebuild() const;
    void setMarkedForRebuild(bool marked);
};

// Reads and checks the header at the front of `file` (which holds at least the first 2 KB of the
// file, or all of it when shorter). Raises platform::DamagedInputError naming `fileName`.
Header parseHeader(const std::string &fileName, std::string_view file, std::uint64_t fileSize);

// Bytes the header needs before parsing: the header size is in the first four bytes.
constexpr std::size_t headerProbeSize = 0x800;

struct HeaderSpec
{
    int fileType = 0;
    int fileVersionId = 12;
    int blockSizeKb = 4;
    std::vector<Field> fields;
    int keyFields = 0;
    int codePage = 1252;
    int sortOrder = 0;
    std::string sortOrderName;
    std::string tableName;
    std::vector<int> fieldNumbers; // empty: 1, 2, 3 ...
    std::string indexName; // composite indexes
    int indexFieldNumber = 0;
    int direction = 0;
};

// A header for a new, empty file.
Header buildHeader(const HeaderSpec &spec);

// Language driver of a code page we write: sort-order byte and name.
struct LanguageDriver
{
    int sortOrder;
    const char *name;
};
std::optional<LanguageDriver> languageDriverFor(int codePage);

// The record width every field of the type has, 0 when the descriptor's size byte gives it.
int fixedWidth(FieldType type);

// Whether a table of this version may hold the field type.
bool versionAllows(int fileVersionId, FieldType type);

} // namespace paradox
