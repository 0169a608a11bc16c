// LoadBlobFromTempFile with its wait between attempts handed in, so that tests can follow the
// schedule without waiting.
#pragma once

#include <db/Dataset.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace core {

using AttemptWait = std::function<void(std::chrono::milliseconds)>;

// Up to three attempts, each failed one followed by `wait` of a second; then the file is deleted.
void loadBlobFromTempFile(const std::filesystem::path &fileName, db::Field blobField, const AttemptWait &wait);

} // namespace core
