// What the contractor's forms on one estimate share. ContEstimateForm is the part of all three (the
// contractor estimate, the work order and the material listing): the factory's group mode and
// area, the estimate row chosen for the form, the estimate's line items, the header shading and
// the page header's block. ContAreaBodyForm adds what the two printing an area-by-area body share:
// the area walk's tables and shells, the group names and notes, and the page and row bookkeeping.
#pragma once

#include <estimate/EstimateKit.h>
#include <estimate/PageFrame.h>
#include <printing/TForm_PLVPrint.h>

#include <core/NamedControls.h>
#include <db/Dataset.h>
#include <files/IniFile.h>
#include <report/DataShell.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>

namespace report {
class Canvas;
} // namespace report

namespace contractor {

// Option controls carry their component names as objectName.
using core::NamedCheckBox;
using core::NamedGroupBox;
// Pixels between a box's sides and its controls.
inline constexpr int BoxSideMargin = 6;
// Rows without gaps, the box's margins above.
void CompactLayout(QLayout *layout);
// The widgets one under the other in the box.
void StackWidgets(QWidget *box, std::initializer_list<QWidget *> widgets);
// "Header Shading" (RGShading) in two columns: none, then 5% to 25% in steps of 5.
core::RadioGroup *HeaderShadingGroup(QWidget *parent, int itemIndex);

class ContEstimateForm : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    ContEstimateForm(bool groupMode, std::int32_t groupAreaID, QWidget *parent);
    ~ContEstimateForm() override;

    // The options as ini text, in a section of the form's own, in a stored template's blob.
    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;
    // In group mode the estimate row and its totals are the caller's, who still holds them.
    void CloseTables() override;

    core::RadioGroup *RGShading = nullptr;
    std::uint8_t GroupMode = 0;
    std::int32_t GroupAreaID = 0;
    db::Dataset RepItems;

protected:
    // 10%: the shading where neither a stored option nor the user's preference chooses one.
    static constexpr int DefaultShadingItem = 2;
    // 5%: the item the work order's and the material listing's shading controls are made with.
    static constexpr int FormResourceShadingItem = 1;

    enum class HeaderBlock { Estimate, Report, InsuredAdjuster };

    virtual files::IniText optionsText() = 0;
    virtual void applyOptions(const files::IniText &options) = 0;

    // Runs the preparation's steps on the estimate row. A step that fails takes the row out of
    // edit, since the next entry must never find it left in edit by this one, and the totals
    // are forgotten.
    template <class Steps> void prepareEstimateRow(db::Dataset &row, const Steps &steps)
    {
        try {
            steps();
        } catch (const std::exception &) {
            abandonPreparation(row);
            throw;
        }
    }
    // The estimate's rows of repairs.db, RepItems opened anew on them.
    void fillRepItems(std::int32_t estimateId);
    // The page's margins, the block chosen at its top and the body's top below it.
    void printPageHeaderBlock(report::Canvas &report, HeaderBlock block);
    // The shading last chosen in any estimate form; a hidden choice is neither shown nor kept.
    void showShadingPreference();
    void keepShadingPreference();

    estimate::EstimateSelection m_selection;

private:
    void abandonPreparation(db::Dataset &row);
};

class ContAreaBodyForm : public ContEstimateForm
{
    Q_OBJECT

public:
    static constexpr std::size_t GroupNameLength = 24;

    // pageKinds: the form's page kinds, their footers and counters.
    ContAreaBodyForm(
        bool groupMode, std::int32_t groupAreaID, const estimate::PageKindTable &pageKinds, QWidget *parent);
    ~ContAreaBodyForm() override;

    // Fields of the form, read by the parts of the printout, by what they follow.

    // The group walk: the target of group mode and the names and notes of the enclosing groups.
    std::uint8_t GroupTargetIsArea = 0;
    std::int32_t GroupLevel = 0;
    estimate::GroupNameSlots GroupNames; // levels 1 to 15
    estimate::GroupNoteSlots GroupNoteBuffers;

    // The page: its kind, counters and area prefix, the footer's choice; whether the body prints.
    // Members, as the header shade percent and the row of empty cells, so that two forms of one
    // print list keep their own.
    estimate::PageFrame Page;
    std::uint8_t BodyPrinting = 0;
    std::uint8_t HeaderShade = 0;
    const std::string BlankTabRow = std::string(21, '\t');
    // The page's marks, cleared by the page header.
    std::uint8_t BodyOnPage = 0;
    std::uint8_t RowsOnPage = 0;

    // The line items: their numbering and the row put off to the next page.
    std::int32_t LineCounter = 0;
    std::uint8_t RowDeferred = 0;

    db::Dataset RoofTable;
    report::DataShell MasterShell1;
    report::DataShell DetailShell2;

protected:
    // The body's area walk starts on the estimate's first area row; in group mode it walks on to the
    // group or area printed, keeping the names and notes of the groups it passes, its kind and level.
    void startAreaWalk(report::Canvas &report);
    // The area walk's step: to the next area row, false once the walk is past its scope.
    bool nextAreaInScope();

    estimate::BodyTables m_bodyTables;
    bool m_contents = false;
};

} // namespace contractor
