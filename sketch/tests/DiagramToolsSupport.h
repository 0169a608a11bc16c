// The claims database of the diagram editor's helper forms, written by claimdb from
// fixtures/diagram-tools.json into a fresh folder: a claim with two diagrams and the diagram
// library at the root.
//
// Diagram 1 "Main roof": no calculations, waste 0, full squares without rounding, facing north,
// comment "Stored comment". Diagram 2 "Porch roof": waste 10, quarters rounded up, and a Calc memo
// of a rectangle (600.00), a triangle (-30.00), a row whose area is "about" and a circle row cut
// short after its calculation.
//
// Library categories: 1 "Roofs" (user 0), 2 "basements" (user 0, system), 3 "Decks" (user 5),
// 4 "Empty shelf" (user 0), 5 "Old shelf" (VersionID 1). Diagrams: 1 "Gable roof" (Roofs, with a
// sketch and a Calc), 2 "Hip roof" (Roofs, system), 3 "Stairs" (basements), 4 "Lost" (Empty shelf,
// VersionID 0), 5 "Lost too" (Roofs, VersionID 1), 6 "Never versioned" (Roofs, no VersionID),
// 7 "Deck plan" (Decks).
#pragma once

#include "SketchTestSupport.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <files/Paths.h>

#include <QTemporaryDir>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace sketchtest {

class DiagramToolsTest : public SketchTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        claimdb::BuildOptions options;
        options.catalogue = db::describedDefinition;
        claimdb::buildFromFile(testFile("fixtures/diagram-tools.json"), root(), options);
        core::setAliasPath(core::ClaimsDatabaseAlias, files::fromPath(root()));
        m_savedUserID = core::CurrentUserID;
        m_savedUserLevel = core::CurrentUserLevel;
        core::CurrentUserID = 0;
        core::CurrentUserLevel = 0;
    }

    void TearDown() override
    {
        core::clearAliases();
        core::CurrentUserID = m_savedUserID;
        core::CurrentUserLevel = m_savedUserLevel;
    }

    std::filesystem::path root() const { return std::filesystem::path(m_root.path().toStdString()); }
    std::filesystem::path claimFolder() const { return root() / "CLAIMS" / "CL0001"; }

    // The diagram's record in edit, as the diagram form holds it.
    void openDiagram(int diagramID)
    {
        diagrams.setDatabaseName(claimFolder());
        diagrams.setTableName("DIAGS.DB");
        diagrams.open();
        ASSERT_TRUE(diagrams.findKey({db::Value(diagramID)}));
        diagrams.edit();
    }

    // What another cursor reads from the file.
    std::string storedField(int diagramID, const char *field) const
    {
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName("DIAGS.DB");
        table.open();
        EXPECT_TRUE(table.findKey({db::Value(diagramID)}));
        return table.fieldByName(field).asBytes();
    }

    std::set<std::string> claimFolderFiles() const
    {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(claimFolder()))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    // First made, last gone: the tables close before their folder is removed.
    QTemporaryDir m_root;

protected:
    db::Dataset diagrams;

private:
    std::int32_t m_savedUserID = 0;
    std::int32_t m_savedUserLevel = 0;
};

} // namespace sketchtest
