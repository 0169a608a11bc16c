// The one family of errors the programs raise. Everything the claim code catches at its
// boundaries derives from platform::Error; catchers split only where they must.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file could not be found, read, written or created; the message names the file.
class FileError : public Error
{
public:
    using Error::Error;
};

// Outside input is truncated, corrupt or hostile; the message names the file and what is wrong.
class DamagedInputError : public Error
{
public:
    using Error::Error;
};

// Text that a code page cannot hold, or bytes that are not the encoding they claim to be.
class EncodingError : public Error
{
public:
    using Error::Error;
};

// A text that should have been a number or a date and is not ("'abc' is not a valid integer value").
class ConvertError : public Error
{
public:
    using Error::Error;
};

// Anything a table operation reports: the guarded operations show these.
class DatabaseError : public Error
{
public:
    using Error::Error;
};

// Another user or process holds the record or table.
class LockError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The record an edit was begun on was deleted by another user or process, or has become another
// record or left the filter, since it was read: what the edit was meant for is no longer there.
class RecordChangedError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

} // namespace platform
