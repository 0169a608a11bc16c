// The material listing: every priced item of one estimate that has a material part, merged across
// areas, in trade and subtrade order, with blank columns for the amount ordered and the dates of
// order and delivery. The factory makes one for print kind 16; only the interactive print screen
// asks for it. The list and the trees are built at preparation (and again when stored options name
// an estimate); printing never rebuilds them.
#pragma once

#include "ContEstimateForm.h"
#include "RepairList.h"
#include "TradeTreePanel.h"
#include "TradeTrees.h"

#include <QCheckBox>
#include <QGroupBox>

#include <cstdint>
#include <memory>

namespace report {
class Canvas;
class TabSet;
} // namespace report

namespace contractor {

class TForm_ContMatListPrint : public ContEstimateForm
{
    Q_OBJECT

public:
    // The factory's constructor. GroupMode leaves the estimate row and its totals as the caller has
    // them; the listing always covers the whole estimate.
    static std::unique_ptr<TForm_ContMatListPrint> CreateForEstimate(
        QWidget *Owner, bool GroupMode, std::int32_t GroupAreaID);
    TForm_ContMatListPrint(bool groupMode, std::int32_t groupAreaID, QWidget *parent = nullptr);
    ~TForm_ContMatListPrint() override;

    void PrepareForEstimate() override;
    void OpenTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    void PrintPageHeader(report::Canvas &report) override;

    // The list in the shade given (percent) on its title rows.
    void PrintMaterialList(report::Canvas &report, int shade);
    void PrintMaterialListHeading(report::Canvas &report, bool continued);

    // Option controls, by their component names.
    QGroupBox *GBGeneral = nullptr;
    QGroupBox *GBMatLstWide = nullptr;
    QCheckBox *CBMatLstDblSpc = nullptr;
    QCheckBox *CBMatLstPgBrk = nullptr;
    TradeTreePanel *TreePanel = nullptr;

    std::int32_t ListPageNumber = 1;
    std::uint8_t FreshPage = 0;
    // Chooses the footer: a member, so that two forms of one print list keep their own.
    std::uint8_t ListHeadingPrinted = 0;
    RepairLists Lists;
    TradeTrees Trees;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void FormShow();
    void FormDestroy();
    // Section MatLstPrint.
    files::IniText optionsText() override;
    void applyOptions(const files::IniText &options) override;

    // The list's row elements.
    void printSpacer(report::Canvas &report);
    void printBlankRow(report::Canvas &report);
    void printRule(report::Canvas &report);
    void continueOnNewPage(report::Canvas &report);
    void printDescription(report::Canvas &report, const std::string &name);

    int m_shade = 0;
};

} // namespace contractor
