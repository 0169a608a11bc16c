#include "core/GuardedTables.h"

#include "BlobLoading.h"

#include "core/Misc_Funcs.h"
#include "db/Catalogue.h"
#include "dialogs/MessageBox.h"
#include "files/Paths.h"
#include "files/SharedFile.h"
#include "text/Errors.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

namespace core {
namespace {

const std::map<ContextMessageId, std::string_view> &contextTexts()
{
    static const std::map<ContextMessageId, std::string_view> texts = {
        {999, "General Database Exception"},
        {1003, "TAutoInfo:FormShow:Post LocalClaimSource.Dataset"},
        {2302, "Diagram:Create:Append TblDiagram"},
        {2303, "Diagram:Create:Post TblDiagram"},
        {2304, "Diagram:Create:Edit TblDiagram"},
        {2306, "Diagram:FormClose:Close Ttbldiagram"},
        {4057, "Common:GetDepreciation"},
        {4060, "Common:RetotalOP"},
        {4061, "Common:RetotalAddons"},
        {4082, "Common:ClearLoadedDb"},
        {4083, "Common:LoadDatabase"},
    };
    return texts;
}

// The texts of the resource-backed steps begin with a line feed; the fixed ones do not, so their
// operation text runs on from the context text on the same line.
constexpr std::string_view OpenText = "\nOpen Table Name : ";
constexpr std::string_view EditText = "\nEdit Table Name : ";
constexpr std::string_view AppendText = "\nAppend Table Name : ";
constexpr std::string_view InsertText = "\nInsert Table Name : ";
constexpr std::string_view PostText = "\nPost Table Name : ";
constexpr std::string_view CloseText = "\nClose Table Name : ";
constexpr std::string_view ChangeIndexText = "Change Index Table Name : ";
constexpr std::string_view CancelText = "Cancel Table Name : ";
constexpr std::string_view DeleteText = "Delete Table Name : ";

constexpr std::string_view TableInUseText = "Table In Use On The Network, Try Again later: ";
constexpr std::string_view RebuildMarkerContent = "abc";

// The cause the last failed guarded step showed, on one line.
std::string &lastFailure()
{
    static std::string cause;
    return cause;
}

void recordFailure(std::string_view operation, const std::string &tableName, std::string_view reason)
{
    while (operation.starts_with('\n'))
        operation.remove_prefix(1);
    std::string cause(operation);
    cause += tableName;
    if (!reason.empty()) {
        cause += ": ";
        cause += reason;
    }
    lastFailure() = std::move(cause);
}

void reportFailure(const db::Dataset &dataset, ContextMessageId context, std::string_view operation,
                   const platform::Error &error)
{
    SetNeedRebuild(true);
    recordFailure(operation, dataset.tableName(), error.what());
    std::string text = ContextMessageText(context);
    text += operation;
    text += dataset.tableName();
    text += "\r\n";
    text += error.what();
    dialogs::showMessage(dialogs::Style::Error, "Error", text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// Runs one dataset step; only the programs' own errors are caught, anything else is a fault of
// ours and passes through.
bool guarded(db::Dataset &dataset, ContextMessageId context, std::string_view operation,
             const std::function<void()> &step)
{
    try {
        step();
        return false;
    } catch (const platform::Error &error) {
        reportFailure(dataset, context, operation, error);
        return true;
    }
}

} // namespace

std::string ContextMessageText(ContextMessageId id)
{
    const auto found = contextTexts().find(id);
    return found == contextTexts().end() ? std::string() : std::string(found->second);
}

bool OpenTableGuarded(db::Dataset *dataset, ContextMessageId context)
{
    if (!dataset)
        return true;
    return guarded(*dataset, context, OpenText, [dataset] { dataset->open(); });
}

bool EditTableGuarded(db::Dataset *dataset, ContextMessageId context)
{
    if (!dataset || !dataset->isActive() || dataset->isEditing())
        return false;
    try {
        dataset->refresh();
        dataset->edit();
        return false;
    } catch (const platform::LockError &) {
        // Another user holds the record: an everyday event on a shared database, not damage, so
        // no rebuild marker.
        std::string text(TableInUseText);
        text += dataset->tableName();
        recordFailure(TableInUseText, dataset->tableName(), {});
        dialogs::showMessage(dialogs::Style::Information, "Information", text, dialogs::Buttons::Ok,
                             dialogs::Button::Ok);
        return true;
    } catch (const platform::Error &error) {
        reportFailure(*dataset, context, EditText, error);
        return true;
    }
}

bool AppendTableGuarded(db::Dataset *dataset, ContextMessageId context)
{
    if (!dataset || !dataset->isActive())
        return false;
    return guarded(*dataset, context, AppendText, [dataset] { dataset->append(); });
}

bool InsertTableGuarded(db::Dataset *table, ContextMessageId context)
{
    if (!table || !table->isActive())
        return false;
    return guarded(*table, context, InsertText, [table] { table->insert(); });
}

bool PostTableGuarded(db::Dataset *dataset, ContextMessageId context)
{
    // Every post is on disk when post() returns, which is all the engine's save-changes call added.
    if (!dataset || !dataset->isEditing())
        return false;
    return guarded(*dataset, context, PostText, [dataset] { dataset->post(); });
}

bool ApplyUpdatesGuarded(db::Dataset *dataset, ContextMessageId context)
{
    // The kept edits are the posts they stand for: their failure reads as a failed post.
    if (!dataset || dataset->pendingUpdateCount() == 0)
        return false;
    return guarded(*dataset, context, PostText, [dataset] { dataset->applyUpdates(); });
}

bool CloseTableGuarded(db::Dataset *dataset, ContextMessageId context)
{
    if (!dataset || !dataset->isActive())
        return false;
    return guarded(*dataset, context, CloseText, [dataset] {
        if (dataset->isEditing())
            dataset->post();
        dataset->close();
    });
}

bool SetIndexNameGuarded(db::Dataset *table, std::string_view indexName, ContextMessageId context)
{
    if (!table)
        return false;
    return guarded(*table, context, ChangeIndexText, [table, indexName] { table->setIndexName(indexName); });
}

bool CancelTableGuarded(db::Dataset *dataset, ContextMessageId context)
{
    if (!dataset || !dataset->isEditing())
        return false;
    return guarded(*dataset, context, CancelText, [dataset] { dataset->cancel(); });
}

bool DeleteRecordGuarded(db::Dataset *table, ContextMessageId context)
{
    if (!table || !table->isActive())
        return false;
    return guarded(*table, context, DeleteText, [table] { table->deleteRecord(); });
}

void RaiseGuardedFailure()
{
    const std::string &cause = lastFailure();
    throw GuardedStepFailed(cause.empty() ? std::string("A table step failed and named no cause") : cause);
}

void NoteShownFailure(std::string cause)
{
    lastFailure() = std::move(cause);
}

std::string ShownFailureCause()
{
    return lastFailure();
}

bool ShownAlready(const std::exception &error)
{
    return dynamic_cast<const GuardedStepFailed *>(&error) != nullptr;
}

void SetNeedRebuild(bool flag)
{
    try {
        const std::filesystem::path marker = files::joinPath(files::toPath(GetAliasPath(ClaimsDatabaseAlias)),
                                                             RebuildMarkerName);
        std::error_code ignored;
        if (!flag) {
            std::filesystem::remove(marker, ignored);
            return;
        }
        // The folder is shared: the marker is made or kept as a regular file, never written
        // through a link another user put at its name.
        std::optional<files::SharedFile> file = files::SharedFile::open(marker, files::SharedAccess::Create);
        if (file->size() == 0)
            file->replaceAll(RebuildMarkerContent);
    } catch (const platform::Error &) {
        // No alias yet or no folder to write in: the marker is only a hint.
    }
}

void InstallRebuildMarkerHandler()
{
    db::setIndexNotRebuiltHandler([](const std::string &) { SetNeedRebuild(true); });
}

bool IsTableEditing(const db::Dataset &dataset)
{
    return dataset.isEditing();
}

void FlushTable(db::Dataset *table)
{
    if (table && table->state() == db::DatasetState::Browse)
        table->refresh();
}

void CopyMatchingFields(db::Dataset &source, db::Dataset &destination)
{
    CopyMatchingFieldRange(source, destination, 0, static_cast<int>(source.fieldCount()) - 1);
}

void CopyMatchingFieldRange(db::Dataset &source, db::Dataset &destination, int first, int last)
{
    last = std::min(last, static_cast<int>(source.fieldCount()) - 1);
    for (int index = std::max(first, 0); index <= last; ++index) {
        const db::Field from = source.field(static_cast<std::size_t>(index));
        std::optional<db::Field> to = destination.findField(from.name());
        if (to && !to->isReadOnly())
            to->assign(from);
    }
}

void loadBlobFromTempFile(const std::filesystem::path &fileName, db::Field blobField, const AttemptWait &wait)
{
    std::error_code ignored;
    if (!std::filesystem::exists(fileName, ignored))
        return;
    constexpr int Attempts = 3;
    constexpr auto WaitAfterFailure = std::chrono::milliseconds(1000);
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        try {
            blobField.loadFromFile(fileName);
            break;
        } catch (const platform::Error &) {
            // The file may still be held by the program that wrote it; the last failure is not
            // reported, but it is waited after as every other one.
            wait(WaitAfterFailure);
        }
    }
    std::filesystem::remove(fileName, ignored);
}

void LoadBlobFromTempFile(const std::filesystem::path &fileName, db::Field blobField)
{
    loadBlobFromTempFile(
        fileName, blobField, [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); });
}

} // namespace core
