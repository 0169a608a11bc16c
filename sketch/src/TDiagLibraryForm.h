// "Import / Export Diagram Library": reusable diagrams filed by category in DiagLibCat.db and
// DiagLib.db of the claims database folder. The diagram form opens it in save mode (pick a
// category and a name) or in load mode (pick a diagram) and writes or reads the chosen row itself;
// without a mode the form maintains the library: categories and diagrams are added, renamed,
// deleted and moved between categories by dragging.
#pragma once

#include "sketch/TQKDraw.h"

#include <core/TPlovexTouchForm.h>
#include <db/Dataset.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace sketch {

// One entry of the lists: a category or a diagram.
struct TIDObject
{
    std::int32_t ID = 0; // the row's Unique
    bool IsCategory = false;
    // A category's row in the grid; for a diagram, its category's entry.
    int ParentRow = 0;
    const TIDObject *Parent = nullptr;
    std::string Name; // categories upper-cased
    bool IsSystem = false;
};

class TDiagLibraryForm : public core::TPlovexTouchForm
{
    Q_OBJECT

public:
    // The form's result when a category (save mode) or a diagram (load mode) was chosen.
    static constexpr int ResultYes = QDialog::Accepted;

    explicit TDiagLibraryForm(QWidget *parent = nullptr);
    ~TDiagLibraryForm() override;

    // Set by the caller before FormShow; neither mode maintains the library.
    bool LoadMode = false;
    bool SaveMode = false;
    // Save mode: the name proposed, and the name chosen.
    std::string DiagramName;
    // Returned: the chosen category's Unique in save mode, the chosen diagram's in load mode.
    std::int32_t SelectedID = 0;

    // Purges the rows of an older version, sets the mode's title, hint and buttons and fills the
    // lists. Raises platform::Error when the library's tables cannot be read (a guarded table step
    // has shown its box): the form is then not to be shown.
    void FormShow();
    void FormClose();

    // The commands, as their buttons run them. Each catches what it raises and shows it.
    void AddCategoryClick();
    void RenameCategoryClick();
    void DeleteCategoryClick();
    void RenameDiagramClick();
    void DeleteDiagramClick();
    void SaveClick();
    void LoadClick();
    void ViewClick();
    void CloseViewClick();

    void SelectGridRow(int row);
    void SelectCategory(int index);
    // Whether the selected row may be dragged: a diagram that is not a system diagram.
    [[nodiscard]] bool CanDragSelected() const;
    // Whether the selected diagram may be dropped on the category of the list: another category.
    [[nodiscard]] bool CanDropOn(int categoryIndex) const;
    // Files the selected diagram under the category of the list.
    void DropOnCategory(int categoryIndex);

    const TIDObject *GridEntry(int row) const;
    const TIDObject *CategoryEntry(int index) const;

    QListWidget *lbCategories = nullptr;
    QLabel *lblCategories = nullptr;
    QTableWidget *sgDiagrams = nullptr;
    QLabel *lblNoCategories = nullptr;
    QLabel *lblPickCategory = nullptr;
    QPushButton *btnAddCategory = nullptr;
    QPushButton *btnRenameCategory = nullptr;
    QPushButton *btnDeleteCategory = nullptr;
    // The maintenance buttons.
    QWidget *pnlMaintain = nullptr;
    QPushButton *btnRenameDiagram = nullptr;
    QPushButton *btnDeleteDiagram = nullptr;
    // The load buttons; "View" is hidden.
    QWidget *pnlLoad = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnView = nullptr;
    QPushButton *btnLoadRename = nullptr;
    QPushButton *btnLoadDelete = nullptr;
    // The name panel of save mode.
    QWidget *pnlSave = nullptr;
    QLineEdit *edName = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QLabel *imgPreview = nullptr;
    // "View": the diagram read-only, with "Close" back to the lists.
    QWidget *pnlView = nullptr;
    TQKDraw *ViewDraw = nullptr;
    QPushButton *btnCloseView = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void purgeOlderRows(const char *tableName);
    void FillLists();
    void clearLists();
    [[nodiscard]] std::vector<TIDObject> categoryRows();
    void addGridRow(std::unique_ptr<TIDObject> entry);
    void UpdateCategoryButtons();
    void updateDiagramButtons(const TIDObject *entry);
    void showPreview(const TIDObject &diagram);
    void selectCategoryByID(std::int32_t categoryID);
    [[nodiscard]] const TIDObject &selectedEntry() const;
    [[nodiscard]] const TIDObject &selectedCategory() const;
    [[nodiscard]] const TIDObject *categoryOf(const TIDObject &entry) const;
    [[nodiscard]] bool categoryHasDiagrams(const TIDObject &category) const;
    void showModeButtons(bool shown);
    // The library table opened at the row of the key; raises platform::Error with the text.
    void openAt(db::Dataset &table, const char *tableName, std::int32_t unique, const char *notFoundText);
    template <typename Command> void runCommand(Command &&command);
    void startDrag();

    std::vector<std::unique_ptr<TIDObject>> m_gridEntries;
    std::vector<const TIDObject *> m_categories;
    db::Dataset m_viewTable;
    QPoint m_dragStart;
};

} // namespace sketch
