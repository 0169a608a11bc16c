// The diagram form's commands that open its helper forms: "Notes", "Orient.", "Calc", "Save" and
// "Load", on the claims database of fixtures/diagram-tools.json, each helper form played by a
// script.
#include "DiagramToolsSupport.h"

#include <testcases/TestCases.h>

#include "../src/TDiagLibraryForm.h"
#include "../src/TForm_MTArea.h"
#include "../src/TForm_MTOrient.h"
#include "../src/TMTCom1.h"

#include "sketch/TForm_Diag32.h"

#include <core/IniData.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <text/Strings.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <gmock/gmock.h>

namespace {

using sketch::TForm_Diag32;

// Opens the diagram form on a claim's table and clicks its real buttons. Each click runs a modal
// helper form, so a test first queues a step that acts as the user inside that form, and looks at
// the results once the click has returned.
class DiagramCommandsTest : public sketchtest::DiagramToolsTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the temporary folder is made below its root().
        DiagramToolsTest::SetUp();
        std::filesystem::create_directories(root() / "tmp");
        core::TempFolder = root() / "tmp";
    }

    void TearDown() override
    {
        // The temporary folder is a global, so it is cleared before the base ends the test and a
        // later test does not inherit this path.
        core::TempFolder.clear();
        DiagramToolsTest::TearDown();
    }

    std::unique_ptr<TForm_Diag32> open(int diagramID)
    {
        return TForm_Diag32::CreateForDiagram(nullptr, claimFolder(), "Diags.db", diagramID);
    }

    // Gives the first row whose first column equals the name exactly, or -1. The grid lists
    // category names in the same column as diagrams, so a category can be found this way too.
    static int gridRowOf(const sketch::TDiagLibraryForm &library, const char *name)
    {
        for (int row = 0; row < library.sgDiagrams->rowCount(); ++row) {
            if (library.sgDiagrams->item(row, 0)->text() == QString::fromLatin1(name))
                return row;
        }
        return -1;
    }

    // As fixture members these outlive the forms a test opens in its body, so a form or message
    // box raised late is still caught.
    dialogs::ScriptedForms forms;
    dialogs::ScriptedMessages boxes;
};

TEST_F(DiagramCommandsTest, SaveThenLoadInAnotherDiagramGivesBackTheSketchAndItsCalculations)
{
    {
        // The inner block destroys this form before the other diagram is opened, so what is loaded
        // later can come only from the tables.
        const std::unique_ptr<TForm_Diag32> porch = open(2);
        forms.queueStep([](QDialog &dialog) {
            // A cast to a reference throws when a different form turns up, so a wrong form cannot
            // pass unnoticed.
            auto &library = dynamic_cast<sketch::TDiagLibraryForm &>(dialog);
            EXPECT_EQ(library.edName->text(), QStringLiteral("Porch roof"));
            library.SelectCategory(2); // ROOFS
            library.btnSave->click();
        });
        porch->SaveButton->click();
        porch->FormClose();
    }
    EXPECT_EQ(forms.formsShown(), std::vector<std::string>{"DiagLibraryForm"});
    // "Save" stored the sketch into the record before it copied the record into the library.
    const std::string savedSketch = storedField(2, "DiagramBlob");
    const std::string savedCalc = storedField(2, "Calc");
    // Without this check, two empty calculations would compare equal at the end and prove nothing.
    ASSERT_NE(savedCalc.find("Rectangle"), std::string::npos);

    const std::unique_ptr<TForm_Diag32> main = open(1);
    forms.queueStep([](QDialog &dialog) {
        auto &library = dynamic_cast<sketch::TDiagLibraryForm &>(dialog);
        // The saved row outlived the purge of older rows the library does on opening.
        const int saved = gridRowOf(library, "Porch roof");
        // Inside the lambda, ASSERT leaves only this step and not the test. The form then closes
        // without a load and the comparisons below fail.
        ASSERT_NE(saved, -1);
        library.SelectGridRow(saved);
        library.btnLoad->click();
    });
    main->LoadButton->click();
    EXPECT_TRUE(boxes.messages().empty());
    // Diagram 1 now holds the sketch of diagram 2, read from the table and not just from the
    // drawing on screen.
    EXPECT_EQ(storedField(1, "DiagramBlob"), savedSketch);
    EXPECT_EQ(storedField(1, "Calc"), savedCalc);
    EXPECT_FALSE(main->QKDraw1->GetObjects().empty());
    // Loading stores the record, but the form must go on with it in edit.
    EXPECT_TRUE(main->TblDiagram.isEditing());
    main->FormClose();
}

// Two things are kept in two places: the roof type goes into an ini file of the claim folder under
// the diagram's own key, the rows into the Calc field of the record.
TEST_F(DiagramCommandsTest, CalcKeepsTheRoofTypePerDiagramAndWritesTheRowsBack)
{
    const std::unique_ptr<TForm_Diag32> form = open(1);
    forms.queueStep([](QDialog &dialog) {
        auto &calculator = dynamic_cast<sketch::TForm_MTArea &>(dialog);
        EXPECT_EQ(calculator.RoofType(), 0);
        calculator.CBRoofType->setCurrentIndex(4);
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand.
        Q_EMIT calculator.CBRoofType->activated(4);
        // 20 by 30 gives the 600.00 expected in the stored row and as the total when the
        // calculator is opened again.
        calculator.Table_1.fieldByName("m1").setAsFloat(20);
        calculator.Table_1.fieldByName("m2").setAsFloat(30);
        calculator.BtnAdd->click();
        calculator.BtnDone->click();
    });
    form->CalcButton->click();
    // The default of -1 tells a missing entry from roof type 0, which is a valid choice.
    EXPECT_EQ(core::IniDataReadInteger(files::fromPath(claimFolder()), "RoofType2", "DiagID-1", -1), 4);
    // A row is stored as three lines: the shape, its measures and its area.
    EXPECT_EQ(storedField(1, "Calc"), "Rectangle\r\n(20.00 X 30.00)\r\n600.00\r\n");
    EXPECT_EQ(storedField(1, "Waste"), "20");

    // Closed without "Done", the calculator gives back the rows it was opened with.
    forms.queueStep([](QDialog &dialog) {
        auto &calculator = dynamic_cast<sketch::TForm_MTArea &>(dialog);
        EXPECT_EQ(calculator.RoofType(), 4);
        // The total is worked out from the stored text, so this also shows that the written rows
        // can be read back.
        EXPECT_DOUBLE_EQ(calculator.Total(), 600);
        dialog.reject();
    });
    form->CalcButton->click();
    EXPECT_EQ(storedField(1, "Calc"), "Rectangle\r\n(20.00 X 30.00)\r\n600.00\r\n");
    form->FormClose();
}

// Calculations the user cut short keep older rows after a NUL: the calculator takes the rows up to
// it, and closing it without a change keeps the stored bytes.
TEST_F(DiagramCommandsTest, CalcTakesTheRowsUpToTheNulAndKeepsTheStoredBytes)
{
    // The rows behind the NUL are worth 100, so a calculator that read too far would show 700
    // instead of 600.
    const std::string stored =
        std::string("Rectangle\r\n(20.00 X 30.00)\r\n600.00\r\n") + '\0' + "Rectangle\r\n(10.00 X 10.00)\r\n100.00\r\n";
    {
        // The bytes are written through a dataset of their own, which is gone again before the
        // diagram form opens the same table.
        db::Dataset table;
        table.setDatabaseName(claimFolder());
        table.setTableName("DIAGS.DB");
        table.open();
        // Stops here when the key is missing, as the edit below changes whatever row the table
        // stands on.
        ASSERT_TRUE(table.findKey({db::Value(1)}));
        table.edit();
        table.fieldByName("Calc").setBytes(stored);
        table.post();
    }
    const std::unique_ptr<TForm_Diag32> form = open(1);
    forms.queueStep([](QDialog &dialog) {
        auto &calculator = dynamic_cast<sketch::TForm_MTArea &>(dialog);
        EXPECT_DOUBLE_EQ(calculator.Total(), 600);
        // Closing with Done takes the path that writes, so this is the harder case: the unchanged
        // rows must not replace the longer stored bytes.
        calculator.BtnDone->click();
    });
    form->CalcButton->click();
    EXPECT_EQ(storedField(1, "Calc"), stored);
    form->FormClose();
}

TEST_F(DiagramCommandsTest, NotesStoreTheSketchFirstAndTheCommentOnDone)
{
    const std::unique_ptr<TForm_Diag32> form = open(1);
    forms.queueStep([](QDialog &dialog) {
        auto &comments = dynamic_cast<sketch::TMTCom1 &>(dialog);
        EXPECT_EQ(comments.DBMemo1->toPlainText(), QStringLiteral("Stored comment"));
        comments.DBMemo1->setPlainText(QStringLiteral("Checked on site"));
        comments.BtnDone->click();
    });
    form->NotesButton->click();
    EXPECT_EQ(storedField(1, "Comment"), "Checked on site");
    // The comments form has posted the record, and the diagram form still needs it in edit to go
    // on.
    EXPECT_TRUE(form->TblDiagram.isEditing());
    form->FormClose();
}

TEST_F(DiagramCommandsTest, OrientSetsTheHeadingShownBesideTheSketch)
{
    const std::unique_ptr<TForm_Diag32> form = open(1);
    forms.queueStep([](QDialog &dialog) {
        auto &compass = dynamic_cast<sketch::TForm_MTOrient &>(dialog);
        compass.DBListBox1->setCurrentRow(4);
        compass.BtnOK->click();
    });
    form->OrientButton->click();
    // The label has to change while the form is open. The table is read only after FormClose, by
    // which time the heading must be stored.
    EXPECT_EQ(form->w->text(), QStringLiteral("West"));
    form->FormClose();
    EXPECT_EQ(storedField(1, "Orientation"), "West");
}

TEST_F(DiagramCommandsTest, LoadingADiagramThatIsGoneSaysSo)
{
    const std::unique_ptr<TForm_Diag32> form = open(1);
    forms.queueStep([](QDialog &dialog) {
        auto &library = dynamic_cast<sketch::TDiagLibraryForm &>(dialog);
        // The row is picked while the diagram still exists, so the form holds a key that leads
        // nowhere by the time Load is clicked.
        library.SelectGridRow(gridRowOf(library, "Gable roof"));
        // Another user deletes it while the choice is made.
        db::Dataset table;
        // The library tables lie in the folder of the claims database alias, not in the claim
        // folder that holds the diagrams.
        table.setDatabaseName(files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias)));
        table.setTableName("DiagLib.db");
        table.open();
        ASSERT_TRUE(table.locate("Unique", {db::Value(1)}));
        table.deleteRecord();
        table.close();
        library.btnLoad->click();
    });
    // Taken before the click. The queued step has not run yet, as it waits for the library form to
    // open.
    const std::string before = storedField(1, "DiagramBlob");
    form->LoadButton->click();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "An error occurred while Locating Template");
    // A failed load must leave the sketch as it was, not blank it.
    EXPECT_EQ(storedField(1, "DiagramBlob"), before);
    form->FormClose();
}

struct MissingLibraryCase
{
    const char *command;
    // A pointer to member lets the table name a button before any form exists. The test applies it
    // to the form it has opened.
    QPushButton *TForm_Diag32::*button;
};

const MissingLibraryCase missingLibraryCases[] = {
    {"Save", &TForm_Diag32::SaveButton},
    {"Load", &TForm_Diag32::LoadButton},
};

class MissingLibraryTest : public DiagramCommandsTest, public testcases::WithCase<MissingLibraryCase>
{
};

// A claims database made before the library existed: the library cannot open, and showing it
// empty would offer a choice that leads nowhere.
CASE_TEST(MissingLibraryTest, OneErrorAndNoLibraryForm)
{
    // Removes each file named DiagLib whatever its extension or case, so the table goes together
    // with any files that belong to it. DiagLibCat has a different stem and stays.
    for (const auto &entry : std::filesystem::directory_iterator(root())) {
        if (text::CompareText(files::fromPath(entry.path().stem()), "DiagLib") == 0)
            std::filesystem::remove(entry.path());
    }
    const std::unique_ptr<TForm_Diag32> form = open(1);
    (form.get()->*GetParam().button)->click();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_THAT(boxes.messages()[0].text, testing::HasSubstr("Table does not exist"));
    EXPECT_THAT(boxes.messages()[0].text, testing::HasSubstr("DiagLib.db"));
    // No step was queued, and an empty list shows that the error came before the library form was
    // displayed.
    EXPECT_TRUE(forms.formsShown().empty());
    // The diagram stays open for editing after the failure, so the user loses nothing by the
    // click.
    EXPECT_TRUE(form->TblDiagram.isEditing());
    form->FormClose();
}

INSTANTIATE_CASES(Commands, MissingLibraryTest, missingLibraryCases,
    [](const testing::TestParamInfo<MissingLibraryCase> &row) { return std::string(row.param.command); });

} // namespace
