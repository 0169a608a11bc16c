// The claim printer's start-up and main form: point the claims database alias at the folder of
// DBAlias.ini, open the claim, build its enclosure tree, run the print screen unattended, release
// everything and clear the claim work folder. A program's main hands over its arguments and the
// Register...PrintKinds calls of the printout modules it links.
#pragma once

#include "printing/PrintFactory.h"

#include <db/Dataset.h>
#include <text/DateTime.h>

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace printing {

// A node of the enclosure tree. Level 1 kind nodes hold a table on their claim table with the
// enclosure kind code as tag; level 2 and 3 nodes a tracked 4-byte block with the row's
// UniqueTransaction or the leaf's code.
struct EnclosureNode
{
    std::string caption;
    int level = 0;
    std::unique_ptr<db::Dataset> table;
    int tag = 0;
    void *block = nullptr;
    std::vector<EnclosureNode> children;

    // The value in the node's tracked block; nullopt for a node without one.
    std::optional<std::int32_t> blockValue() const;
};

// The tree "Claim Enclosures" once it is built; none before and after the run.
extern const EnclosureNode *EnclosureTree;

// One enclosure kind of the fixed table the tree is built from.
struct EnclosureKind
{
    int code;
    const char *table;
    const char *caption;
    bool shown;
};
extern const EnclosureKind EnclosureKinds[12];

// Exit status of the program.
enum class PrinterExit : int {
    // Every document of the claim was stored, then the whole claim archive; or the claim has no
    // printable document, and so, by rule, no archive either.
    AllStored = 0,
    // The run went through, but something is missing from the queue: a document failed or has no
    // print form in this build, a file was left out of the archive, or no archive could be made.
    ItemsNotStored = 1,
    BadArgument = 2,
    // Nothing was printed: no DBAlias.ini entry, no such claim, a claim folder that is rejected,
    // missing or holds no claim table, or a table that would not open.
    NotStarted = 3,
};

// How the print screen is run. The installed claim printer always prints unattended; the
// interactive screen and the variants are reached only through the developer program print_screen.
// UploadList: the unattended run of the documents the claim's prepared upload asks for.
enum class ScreenMode { CommandLine, Interactive, OutputFolder, UploadList };

struct ClaimPrinterOptions
{
    // The time the run is stamped with; the system clock unless a test pins it.
    std::function<text::TDateTime()> clock;
    ScreenMode screenMode = ScreenMode::CommandLine;
};

class TCmdLineRQXPrinter : public QWidget
{
    Q_OBJECT

public:
    TCmdLineRQXPrinter(
        const TPrintFormFactory &factory, std::int32_t claimId, ClaimPrinterOptions options, QWidget *parent = nullptr);
    ~TCmdLineRQXPrinter() override;

    // The whole job; returns how it ended.
    PrinterExit FormShow();

    void Button1Click();
    bool SetupDatabaseAlias();
    bool OpenClaim();
    void BuildEnclosureTree();
    void AddEnclosureRows(EnclosureNode &kindNode);
    void AddEstimateSubItems(int kind, EnclosureNode &rowNode);
    bool AddTreeLeaf(std::int32_t code, EnclosureNode &parent, const std::string &caption);
    void ReleaseClaim();

    const EnclosureNode &ODet() const { return m_tree; }

private:
    // The claim folder of the located claim; none, after an error box naming the claim and what is
    // missing, when the folder is rejected, missing or holds no claim table.
    std::optional<std::filesystem::path> claimFolderToPrint();
    void addEstimateRow(EnclosureNode &kindNode, db::Dataset &rows);
    void addParentChain(EnclosureNode &kindNode, db::Dataset &rows, std::int32_t parentId);
    bool addRowNode(EnclosureNode &parent, const std::string &caption, std::int32_t uniqueTransaction);
    void freeTree(EnclosureNode &node);

    const TPrintFormFactory &m_factory;
    const std::int32_t m_claimId;
    ClaimPrinterOptions m_options;
    EnclosureNode m_tree;
    PrinterExit m_exit = PrinterExit::AllStored;
};

// Start-up shared by the claim printer and its test build: reads the claim id (the one argument, a
// decimal integer), selects Qt's offscreen platform and headless message boxes when there is no
// display, makes the run's private folder (which also holds Qt's runtime folder when the
// environment names none) and runs the job. Returns the exit status.
int RunClaimPrinter(int argc, char **argv, const std::function<void(TPrintFormFactory &)> &registerPrintKinds,
    ClaimPrinterOptions options = {});

// Every table the claim printer's print forms open: the claim, estimate and cost tables, the print
// queue and the print templates. A program printing as the claim printer does registers them first.
void RegisterClaimPrinterTables();

} // namespace printing
