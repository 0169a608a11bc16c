// The diagram library form on the library tables of a real claims database: what each user sees,
// the purge of older rows, the button rules, the commands and dragging a diagram.
#include "DiagramToolsSupport.h"

#include <testcases/TestCases.h>

#include "../src/TDiagLibraryForm.h"

#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>

#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <string>
#include <vector>

namespace {

using sketch::TDiagLibraryForm;

// Drives the library form directly, without a diagram form around it. A test sets the user and the
// mode, calls FormShow, then selects and clicks. It compares what the form lists with what the
// tables hold, which the helpers read through datasets of their own.
class DiagramLibraryTest : public sketchtest::DiagramToolsTest
{
protected:
    // Keeps the order of the list, so a comparison checks the sorting along with the names.
    std::vector<std::string> categoryNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < library.lbCategories->count(); ++i)
            names.push_back(library.lbCategories->item(i)->text().toStdString());
        return names;
    }

    // Category headings and the diagrams below them share this column, so both appear in the
    // result.
    std::vector<std::string> gridNames() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < library.sgDiagrams->rowCount(); ++row)
            names.push_back(library.sgDiagrams->item(row, 0)->text().toStdString());
        return names;
    }

    // The keys of a library table's rows, and one field of a row.
    std::vector<int> keys(const char *tableName) const
    {
        // Opened anew on each call, so the result is what is stored now and not what the form has
        // in memory.
        db::Dataset table;
        table.setDatabaseName(root());
        table.setTableName(tableName);
        table.open();
        std::vector<int> found;
        for (table.first(); !table.eof(); table.next())
            found.push_back(table.fieldByName("Unique").asInteger());
        return found;
    }

    std::string libraryField(const char *tableName, int unique, const char *field) const
    {
        db::Dataset table;
        table.setDatabaseName(root());
        table.setTableName(tableName);
        table.open();
        // ASSERT cannot be used in a function that returns a value, so a missing row is reported
        // by EXPECT.
        EXPECT_TRUE(table.locate("Unique", {db::Value(unique)}));
        // Numbers are compared as text too, as with "4" for a category key.
        return table.fieldByName(field).asString();
    }

    int gridRowOf(const char *name) const
    {
        for (int row = 0; row < library.sgDiagrams->rowCount(); ++row) {
            if (library.sgDiagrams->item(row, 0)->text() == QString::fromLatin1(name))
                return row;
        }
        return -1;
    }

    // The list shows names in capitals and the comparison is exact, so callers must pass capitals.
    // Gives -1 when the name is not listed.
    int categoryIndexOf(const char *name) const
    {
        for (int i = 0; i < library.lbCategories->count(); ++i) {
            if (library.lbCategories->item(i)->text() == QString::fromLatin1(name))
                return i;
        }
        return -1;
    }

    TDiagLibraryForm library;
    dialogs::ScriptedMessages boxes;
    dialogs::ScriptedForms forms;
};

// A user and the categories that user must see, in list order.
struct UserCase
{
    int level;
    int userID;
    std::vector<std::string> categories;
};

// Sorted by name whatever the case; "Old shelf" (VersionID 1) is purged before anyone sees it.
const UserCase userCases[] = {
    {0, 0, {"BASEMENTS", "EMPTY SHELF", "ROOFS"}},
    {0, 5, {"DECKS"}},
    {10, 0, {"BASEMENTS", "DECKS", "EMPTY SHELF", "ROOFS"}},
};

class LibraryUserTest : public DiagramLibraryTest, public testcases::WithCase<UserCase>
{
};

CASE_TEST(LibraryUserTest, SeesTheirOwnCategoriesOrEveryOneAtLevelTen)
{
    // Both are globals that decide what is listed, so they are set before FormShow. User 5 at
    // level 0 gets DECKS alone, while level 10 gets all four whoever the user is.
    core::CurrentUserLevel = GetParam().level;
    core::CurrentUserID = GetParam().userID;
    library.FormShow();
    EXPECT_EQ(categoryNames(), GetParam().categories);
}

INSTANTIATE_CASES(Users, LibraryUserTest, userCases);

TEST_F(DiagramLibraryTest, OpeningPurgesRowsOfVersionOneOrLessOrNone)
{
    library.FormShow();
    // The purge works on the tables and the grid on what the user may see: four categories stay
    // stored, but DECKS is missing from the grid because it belongs to another user.
    EXPECT_EQ(keys("DiagLib.db"), (std::vector<int>{1, 2, 3, 7}));
    EXPECT_EQ(keys("DiagLibCat.db"), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(library.windowTitle(), QStringLiteral("Maintain Diagram Library"));
    EXPECT_EQ(gridNames(),
        (std::vector<std::string>{"BASEMENTS", "Stairs", "EMPTY SHELF", "ROOFS", "Gable roof", "Hip roof"}));
    // The first category is chosen, and with it its first diagram.
    EXPECT_EQ(library.lbCategories->currentRow(), 0);
    // Row 0 is the heading BASEMENTS, so the first diagram, Stairs, is in row 1.
    EXPECT_EQ(library.sgDiagrams->currentRow(), 1);
}

TEST_F(DiagramLibraryTest, ACategoryHoldingDiagramsCannotBeDeletedAnEmptyOneCan)
{
    library.FormShow();
    library.SelectCategory(categoryIndexOf("ROOFS"));
    EXPECT_TRUE(library.btnRenameCategory->isEnabled());
    // ROOFS holds two diagrams, which blocks deleting but not renaming. BASEMENTS is a system
    // category, so there both are off.
    EXPECT_FALSE(library.btnDeleteCategory->isEnabled());
    library.SelectCategory(categoryIndexOf("BASEMENTS"));
    EXPECT_FALSE(library.btnRenameCategory->isEnabled());
    EXPECT_FALSE(library.btnDeleteCategory->isEnabled());

    library.SelectCategory(categoryIndexOf("EMPTY SHELF"));
    // A click on a disabled button does nothing, so the test stops here and does not blame the
    // deletion.
    ASSERT_TRUE(library.btnDeleteCategory->isEnabled());
    // The answer must be waiting before the click, because the question is asked and answered
    // inside it.
    boxes.queueAnswer(dialogs::Button::Yes);
    library.btnDeleteCategory->click();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "Delete Category:EMPTY SHELF?");
    EXPECT_EQ(keys("DiagLibCat.db"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(categoryNames(), (std::vector<std::string>{"BASEMENTS", "ROOFS"}));
}

TEST_F(DiagramLibraryTest, ASystemCategoryIsNeverDeleted)
{
    library.FormShow();
    library.SelectCategory(categoryIndexOf("BASEMENTS"));
    // The button is disabled for a system category, so the handler is called directly to reach its
    // own check. No answer is queued, as an error is expected and not a question.
    library.DeleteCategoryClick();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text, "You cannot delete a SYSTEM category.");
    EXPECT_EQ(boxes.messages()[0].style, dialogs::Style::Error);
    EXPECT_EQ(keys("DiagLibCat.db"), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(DiagramLibraryTest, AddingACategoryAsksItsNameAndFilesItForTheUser)
{
    core::CurrentUserID = 0;
    library.FormShow();
    // The name is asked in a modal input dialog during the click, so the step that types it is
    // queued first.
    forms.queueStep([](QDialog &dialog) {
        auto &input = dynamic_cast<QInputDialog &>(dialog);
        EXPECT_EQ(input.windowTitle(), QStringLiteral("Add New Category"));
        EXPECT_EQ(input.labelText(), QStringLiteral("Enter a Name for a New Category"));
        EXPECT_TRUE(input.textValue().isEmpty());
        input.setTextValue(QStringLiteral("Attic"));
        input.accept();
    });
    library.btnAddCategory->click();
    EXPECT_EQ(categoryNames(), (std::vector<std::string>{"ATTIC", "BASEMENTS", "EMPTY SHELF", "ROOFS"}));
    // The new key is 6 although 4 is the highest one left after the purge, so keys are not simply
    // counted on from the remaining rows.
    EXPECT_EQ(keys("DiagLibCat.db"), (std::vector<int>{1, 2, 3, 4, 6}));
    EXPECT_EQ(libraryField("DiagLibCat.db", 6, "UserID"), "0");
    // Version 2 is just above the purge limit, so the new category survives the next opening of
    // the library.
    EXPECT_EQ(libraryField("DiagLibCat.db", 6, "VersionID"), "2");
    // The new name is shown in capitals, sorts to the top and is selected at once.
    EXPECT_EQ(library.lbCategories->currentRow(), 0);
}

TEST_F(DiagramLibraryTest, RenameAndDeleteOnlyForDiagramsThatAreNoSystemDiagrams)
{
    library.FormShow();
    library.SelectGridRow(gridRowOf("Hip roof"));
    EXPECT_FALSE(library.btnRenameDiagram->isEnabled());
    EXPECT_FALSE(library.btnDeleteDiagram->isEnabled());
    // A system diagram is protected from changes but can still be loaded.
    EXPECT_TRUE(library.btnLoad->isEnabled());
    // Clicking a diagram selects its category in the list.
    EXPECT_EQ(library.lbCategories->currentItem()->text(), QStringLiteral("ROOFS"));
    // This row is the category's heading in the grid, so there is no diagram to load or delete.
    library.SelectGridRow(gridRowOf("ROOFS"));
    EXPECT_FALSE(library.btnLoad->isEnabled());
    EXPECT_FALSE(library.btnDeleteDiagram->isEnabled());

    library.SelectGridRow(gridRowOf("Gable roof"));
    ASSERT_TRUE(library.btnRenameDiagram->isEnabled());
    forms.queueStep([](QDialog &dialog) {
        auto &input = dynamic_cast<QInputDialog &>(dialog);
        EXPECT_EQ(input.windowTitle(), QStringLiteral("Rename Diagram"));
        input.setTextValue(QStringLiteral("Gable roof, steep"));
        input.accept();
    });
    library.btnRenameDiagram->click();
    EXPECT_EQ(libraryField("DiagLib.db", 1, "Name"), "Gable roof, steep");
    // Rows are looked up by name again after each change, because a new name can sort to a
    // different row.
    EXPECT_NE(gridRowOf("Gable roof, steep"), -1);

    library.SelectGridRow(gridRowOf("Gable roof, steep"));
    boxes.queueAnswer(dialogs::Button::Yes);
    library.btnDeleteDiagram->click();
    // at() throws when no box was shown, where plain indexing would read past the end.
    EXPECT_EQ(boxes.messages().at(0).text, "Delete Diagram:Gable roof, steep?");
    EXPECT_EQ(keys("DiagLib.db"), (std::vector<int>{2, 3, 7}));
    EXPECT_FALSE(library.btnDeleteDiagram->isEnabled());
}

TEST_F(DiagramLibraryTest, ADiagramIsDraggedOntoAnotherCategoryButNoSystemDiagram)
{
    library.FormShow();
    library.SelectGridRow(gridRowOf("Hip roof"));
    EXPECT_FALSE(library.CanDragSelected());
    // What is being dragged decides first: a system diagram can go nowhere, not even to a
    // different category.
    EXPECT_FALSE(library.CanDropOn(categoryIndexOf("BASEMENTS")));

    library.SelectGridRow(gridRowOf("Gable roof"));
    EXPECT_TRUE(library.CanDragSelected());
    // Its own category is no target, since the drop would change nothing.
    EXPECT_FALSE(library.CanDropOn(categoryIndexOf("ROOFS")));

    // Qt delivers a drop only to the target of a drag in progress, which a test cannot run: the
    // list's drop handler is called as its drop event calls it.
    library.DropOnCategory(categoryIndexOf("EMPTY SHELF"));
    // The field takes the category's key, 4, and not its position in the list, which is 1.
    EXPECT_EQ(libraryField("DiagLib.db", 1, "Category"), "4");
    EXPECT_EQ(gridNames(),
        (std::vector<std::string>{"BASEMENTS", "Stairs", "EMPTY SHELF", "Gable roof", "ROOFS", "Hip roof"}));
}

TEST_F(DiagramLibraryTest, LoadModeChoosesADiagramAndRefusesACategory)
{
    // The mode is set before FormShow, which chooses the title, the panels and the hint from it.
    library.LoadMode = true;
    library.FormShow();
    EXPECT_EQ(library.windowTitle(), QStringLiteral("Load Diagram from Library"));
    // isHidden looks at the panel's own state. isVisible would also be false for a shown panel
    // whose window is not on screen.
    EXPECT_TRUE(library.pnlMaintain->isHidden());
    EXPECT_FALSE(library.pnlLoad->isHidden());

    library.SelectGridRow(gridRowOf("ROOFS"));
    // Called directly, so that the handler's own refusal is tested whatever the state of the
    // button.
    library.LoadClick();
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].text,
        "Cannot load a category into current diagram.  Please select a \r\ndiagram template to load into current "
        "diagram.");
    // After the refusal the form must not report success, as its caller would then load a diagram
    // nobody chose.
    EXPECT_NE(library.result(), TDiagLibraryForm::ResultYes);

    library.SelectGridRow(gridRowOf("Gable roof"));
    library.btnLoad->click();
    EXPECT_EQ(library.SelectedID, 1);
    EXPECT_EQ(library.result(), TDiagLibraryForm::ResultYes);
}

TEST_F(DiagramLibraryTest, TheHintSaysWhatTheModeDoesWithThePick)
{
    library.LoadMode = true;
    library.FormShow();
    EXPECT_FALSE(library.lblPickCategory->isHidden());
    EXPECT_EQ(library.lblPickCategory->text().toStdString(), "Pick a category to load your drawing / diagram from...");

    // A form of its own, because the hint is chosen when the form is shown.
    TDiagLibraryForm saving;
    saving.SaveMode = true;
    saving.FormShow();
    EXPECT_EQ(saving.lblPickCategory->text().toStdString(), "Pick a category to save your drawing / diagram to...");
}

TEST_F(DiagramLibraryTest, SaveModeProposesTheNameAndReturnsTheCategory)
{
    library.SaveMode = true;
    library.DiagramName = "Main roof";
    library.FormShow();
    EXPECT_EQ(library.windowTitle(), QStringLiteral("Save Diagram to Library"));
    // Saving needs a category and a name but no existing diagram, so the grid is out of the way.
    EXPECT_TRUE(library.sgDiagrams->isHidden());
    EXPECT_EQ(library.edName->text(), QStringLiteral("Main roof"));
    library.SelectCategory(categoryIndexOf("ROOFS"));
    library.edName->setText(QStringLiteral("Main roof, 2024"));
    library.btnSave->click();
    // In this mode SelectedID is the key of the chosen category, ROOFS, whereas in load mode it is
    // the key of a diagram.
    EXPECT_EQ(library.SelectedID, 1);
    // The field that proposed the name also carries the edited one back to the caller.
    EXPECT_EQ(library.DiagramName, "Main roof, 2024");
    EXPECT_EQ(library.result(), TDiagLibraryForm::ResultYes);
}

TEST_F(DiagramLibraryTest, WithoutCategoriesOnlyTheHintShows)
{
    // No category belongs to this user, and the level is left below the one that sees everything.
    core::CurrentUserID = 42;
    library.FormShow();
    EXPECT_FALSE(library.lblNoCategories->isHidden());
    EXPECT_TRUE(library.lblPickCategory->isHidden());
    EXPECT_TRUE(library.sgDiagrams->isHidden());
    EXPECT_TRUE(library.pnlMaintain->isHidden());
    EXPECT_FALSE(library.btnRenameCategory->isEnabled());
}

TEST_F(DiagramLibraryTest, ViewShowsTheDiagramReadOnlyAndCloseGoesBack)
{
    library.FormShow();
    library.SelectGridRow(gridRowOf("Gable roof"));
    library.ViewClick();
    EXPECT_FALSE(library.pnlView->isHidden());
    // The view takes the place of the lists and does not open a window, so they are hidden until
    // it is closed.
    EXPECT_TRUE(library.lbCategories->isHidden());
    EXPECT_TRUE(library.ViewDraw->ViewOnly());
    // Shows that the stored sketch was really read into the view, which would be read-only even
    // when empty.
    EXPECT_FALSE(library.ViewDraw->GetObjects().empty());
    library.CloseViewClick();
    EXPECT_TRUE(library.pnlView->isHidden());
    EXPECT_FALSE(library.lbCategories->isHidden());
}

} // namespace
