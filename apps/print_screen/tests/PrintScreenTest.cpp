// The interactive print screen driven as a user drives it: mouse clicks on the trees, the buttons
// and the template grid, Ctrl+Up in the print list, the setup dialog answered with the mouse and
// the keyboard. The printouts are the ones print_screen registers; the claims database is the
// demo's (demo/demo-claims.json), its claim forms and print-group template tables included. Offscreen;
// set UPDATE_GOLDEN=1 to write the screen's golden image, then look at it before keeping it.
#include "PrintScreenKinds.h"

#include <testcases/TestCases.h>

#include "FormGeometry.h"
#include "GoldenPage.h"
#include "PdfReadBack.h"
#include "TestApplication.h"

#include <claimdb/ClaimDb.h>
#include <core/ClaimCatalogue.h>
#include <core/ClaimTables.h>
#include <core/CostDatabase.h>
#include <core/EstimateCatalogue.h>
#include <core/Misc_Funcs.h>
#include <core/TcsFormPanel.h>
#include <core/UserPrefs.h>
#include <db/Catalogue.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <printing/APdf.h>
#include <printing/PrintTemplateFile.h>
#include <printing/TCmdLineRQXPrinter.h>
#include <printing/TForm_GPrint.h>
#include <printing/TMTSetupForm.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The offscreen platform's own screen (800 x 800) is no display the screen is made for: the tests
// see it on the smallest one, 1024 x 768. Set before the application is made.
[[maybe_unused]] const bool smallestDisplayScreen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" SCREEN_TEST_DIR "/offscreen-1024x768.json");
    return true;
}();

[[maybe_unused]] const testing::Environment *const qtEnvironment =
    testing::AddGlobalTestEnvironment(new testapp::QtApplicationEnvironment);

constexpr int DemoClaim = 1001;
// The smallest display the screen is made for.
constexpr QSize SmallestDisplay(1024, 768);
// The share of the screenshot that may change with another FreeType build's glyphs.
constexpr double ScreenChangedShare = 0.004;

text::TDateTime screenClock()
{
    return text::TDateTime{text::EncodeDate(2026, 12, 13).days + text::EncodeTime(18, 58, 37, 0).days};
}

// The display texts of a model's rows, children indented under their parent.
std::vector<std::string> shownRows(
    const QAbstractItemModel &model, const QModelIndex &parent = {}, const std::string &indent = "")
{
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows.push_back(indent + index.data().toString().toStdString());
        for (const std::string &child : shownRows(model, index, indent + "  "))
            rows.push_back(child);
    }
    return rows;
}

QModelIndex findRow(const QAbstractItemModel &model, const QString &text, const QModelIndex &parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        if (const QModelIndex child = findRow(model, text, index); child.isValid())
            return child;
    }
    return {};
}

// Two texts a page of a printed PDF shows.
struct PageExpectation
{
    const char *first;
    const char *second;
};

// The PDF has these pages, in this order, each showing its two texts.
void expectPages(const fs::path &pdf, const std::vector<PageExpectation> &expected)
{
    ASSERT_EQ(readback::pdfPageCount(pdf), static_cast<int>(expected.size()));
    for (std::size_t page = 0; page < expected.size(); ++page) {
        const std::string text = readback::pageText(pdf, static_cast<int>(page) + 1);
        EXPECT_NE(text.find(expected[page].first), std::string::npos) << "page " << page + 1 << ":\n" << text;
        EXPECT_NE(text.find(expected[page].second), std::string::npos) << "page " << page + 1 << ":\n" << text;
    }
}

class PrintScreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        core::RegisterClaimTables();
        core::RegisterEstimateTables();
        core::RegisterCostTables();
        printing::RegisterPrintTemplateTables();
        // The demo claims database as the demo script builds it: its tables given by their rows
        // take the catalogue's definitions.
        claimdb::buildFromFile(
            fs::path(DEMO_DIR) / "demo-claims.json", databaseFolder(), claimdb::BuildOptions{db::describedDefinition});
        std::ofstream(folder() / "DBAlias.ini", std::ios::binary)
            << "[BDEAlias]\r\nKRVCLAIMSDB=" << databaseFolder().string() << "\r\n";
        fs::create_directories(folder() / "tmp");
        fs::create_directories(outputFolder());
        core::ApplicationFolder = folder();
        core::TempFolder = folder() / "tmp";
        core::CurrentUserName = "MANAGER";
        core::CurrentUserID = 0;
        printscreen::RegisterPrintScreenKinds(m_factory);
    }

    void TearDown() override
    {
        m_screen.reset();
        m_printer.reset();
        printing::ClearNativePdfs();
        printing::RegisterNxeExportForm({});
        core::CompanyLogo.reset();
        core::CloseUserPrefs();
        core::ApplicationFolder.clear();
        core::TempFolder.clear();
        EXPECT_EQ(m_forms.stepsLeft(), 0u);
    }

    fs::path folder() const { return fs::path(m_folder.path().toStdString()); }
    fs::path databaseFolder() const { return folder() / "db"; }
    fs::path outputFolder() const { return folder() / "out"; }

    // The claim printer's start-up on the demo claim, then the interactive screen shown and active.
    printing::TForm_GPrint &showScreen()
    {
        m_printer =
            std::make_unique<printing::TCmdLineRQXPrinter>(m_factory, DemoClaim, printing::ClaimPrinterOptions{});
        EXPECT_TRUE(m_printer->SetupDatabaseAlias());
        EXPECT_TRUE(m_printer->OpenClaim());
        m_printer->BuildEnclosureTree();
        m_screen = std::make_unique<printing::TForm_GPrint>(m_factory, m_printer->ODet(), screenClock);
        m_screen->setHooks({[this](const fs::path &file) {
            m_opened.push_back(file);
            return true;
        }});
        m_screen->show();
        m_screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
        return *m_screen;
    }

    // A click on the node of the tree that shows this text.
    void clickNode(QTreeView *view, const QString &text)
    {
        const QModelIndex index = findRow(*view->model(), text);
        ASSERT_TRUE(index.isValid()) << text.toStdString();
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    void pick(QTreeView *view, const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(clickNode(view, text));
        QTest::mouseClick(m_screen->IncludeBtn, Qt::LeftButton);
    }

    // The building estimate group's one estimate, by its own row: the valuation of the same name is
    // another node.
    void pickTheBuildingEstimate()
    {
        QTreeView *view = m_screen->SourceTreeView;
        const QModelIndex estimates = findRow(*view->model(), QStringLiteral("Bldg Estimates"));
        ASSERT_NO_FATAL_FAILURE(clickNode(view, QStringLiteral("Bldg Estimates")));
        QTest::mouseClick(
            view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0, estimates)).center());
        QTest::mouseClick(m_screen->IncludeBtn, Qt::LeftButton);
    }

    void clickTemplate(const QString &name)
    {
        const QModelIndex index = findRow(*m_screen->DBGrid1->model(), name);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        QTest::mouseClick(
            m_screen->DBGrid1->viewport(), Qt::LeftButton, {}, m_screen->DBGrid1->visualRect(index).center());
    }

    std::vector<std::string> printList() const { return shownRows(*m_screen->DestTreeView->model()); }

    std::vector<std::string> templateGrid() const { return shownRows(*m_screen->DBGrid1->model()); }

    // The report system's setup dialog answered as a user answers it: the PDF choice clicked, the
    // file name typed over the proposed one, OK clicked.
    void answerSetupWithPdf(const fs::path &pdf)
    {
        m_forms.queueStep([pdf](QDialog &form) {
            auto &setup = dynamic_cast<printing::TMTSetupForm &>(form);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            QTest::mouseClick(setup.RB_PDF, Qt::LeftButton);
            ASSERT_TRUE(setup.RB_PDF->isChecked());
            ASSERT_TRUE(setup.Edit_PDF->isEnabled());
            QTest::mouseClick(setup.Edit_PDF, Qt::LeftButton);
            QTest::keyClick(setup.Edit_PDF, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(setup.Edit_PDF, QString::fromStdString(pdf.string()));
            QTest::mouseClick(setup.OKBB, Qt::LeftButton);
        });
    }

    // "Print", the dialog answered, and the PDF once the screen has merged and opened it.
    void printTo(const fs::path &pdf)
    {
        answerSetupWithPdf(pdf);
        QTest::mouseClick(m_screen->BitBtn_Print, Qt::LeftButton);
        // The merge of native pages runs on the screen's timer; with none to merge it stops at its
        // first tick and leaves the file as it was printed.
        EXPECT_TRUE(m_screen->TimerPDFPrint->isActive());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_screen->TimerPDFPrint->isActive(); }, 15000));
    }

    void answerTemplateName(const QString &name)
    {
        m_forms.queueStep([name](QDialog &form) {
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            auto *edit = form.findChild<QLineEdit *>(QStringLiteral("Edit"));
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    std::vector<std::string> templateItemRows() const
    {
        db::Dataset items;
        items.setDatabaseName(databaseFolder());
        items.setTableName("PGTI.db");
        items.open();
        std::vector<std::string> rows;
        for (items.first(); !items.eof(); items.next())
            rows.push_back(std::to_string(items.fieldByName("PGTID").asInteger()) + " "
                + items.fieldByName("Description").asString() + " "
                + std::to_string(items.fieldByName("PrtType").asInteger()));
        return rows;
    }

    std::vector<std::string> templateRows() const
    {
        db::Dataset table;
        table.setDatabaseName(databaseFolder());
        table.setTableName("PGT.db");
        table.open();
        std::vector<std::string> rows;
        for (table.first(); !table.eof(); table.next())
            rows.push_back(table.fieldByName("Description").asString());
        return rows;
    }

    QTemporaryDir m_folder;
    dialogs::ScriptedMessages m_boxes;
    dialogs::ScriptedForms m_forms;
    printing::TPrintFormFactory m_factory;
    std::unique_ptr<printing::TCmdLineRQXPrinter> m_printer;
    std::unique_ptr<printing::TForm_GPrint> m_screen;
    std::vector<fs::path> m_opened;
};

// ---- What the screen offers -------------------------------------------------------------------------

TEST_F(PrintScreenTest, OffersTheDemoClaimsDocumentsAndEveryRegisteredKind)
{
    printing::TForm_GPrint &screen = showScreen();
    EXPECT_EQ(shownRows(*screen.SourceTreeView->model()),
        (std::vector<std::string>{"Invoice", "Activity Log Summary", "Statement Of Loss", "Forms",
            "  Sworn Proof of Loss", "  NFIP Preliminary Report", "Reports", "  CAPTION REPORT",
            "  SUPPLEMENTAL REPORT #1", "  Notes to file", "Square Foot Valuations", "  Dwelling", "Diagrams",
            "  Floor plan", "  Garage", "  Untitled Diagram", "Bldg Estimates", "  Dwelling", "A.P.S Estimates",
            "  Detached garage", "Contents Estimates", "  Household contents", "A.L.E Estimate", "Photo Sheets",
            "Scanned Document", "NoteBooks", "  Inspection of 05/16/2024", "Attachments", "  riverside-inn-folio.tif",
            "Loss Control Sheet"}));
    EXPECT_EQ(shownRows(*screen.ContractorTreeView->model()),
        (std::vector<std::string>{"Bldg Single column (RCV) Estimate (BSC)", "Contractor Materials Listing (CML)",
            "Contractor Work Order (CWO)", "A.P.S Single column (RCV) Estimate",
            "Contents Single column (RCV) Estimate"}));
    // Every kind the claim printer prints has its form here, the simplified contractor kinds too,
    // though no tree offers them.
    for (const int kind : {2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27}) {
        EXPECT_TRUE(m_factory.hasPrintForm(kind)) << "kind " << kind;
    }
    for (const std::vector<printing::SourceNode> *tree : {&screen.TV_Source(), &screen.TV_Contractor()}) {
        for (const printing::SourceNode &node : *tree) {
            std::vector<const printing::SourceNode *> items{&node};
            for (const printing::SourceNode &child : node.children)
                items.push_back(&child);
            for (const printing::SourceNode *item : items) {
                if (item->ident) {
                    EXPECT_FALSE(item->ident->Kind >= 25 && item->ident->Kind <= 27) << item->text;
                }
            }
        }
    }
}

// ---- Picking, ordering and printing ------------------------------------------------------------------

TEST_F(PrintScreenTest, PicksAnEstimateAndAReportOrdersThemWithCtrlUpAndPrintsThemIntoTheChosenPdf)
{
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_NO_FATAL_FAILURE(pickTheBuildingEstimate());
    ASSERT_NO_FATAL_FAILURE(pick(screen.SourceTreeView, QStringLiteral("CAPTION REPORT")));
    EXPECT_TRUE(m_boxes.messages().empty());
    ASSERT_EQ(printList(), (std::vector<std::string>{"Dwelling", "CAPTION REPORT"}));
    EXPECT_TRUE(screen.ExcludeBtn->isEnabled());

    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("CAPTION REPORT")));
    EXPECT_EQ(screen.GeneratingPanel->text(), QStringLiteral("Generating CAPTION REPORT"));
    QTest::keyClick(screen.DestTreeView, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(printList(), (std::vector<std::string>{"CAPTION REPORT", "Dwelling"}));
    // The moved entry stays the chosen one, its options in the panel.
    EXPECT_EQ(screen.DestTreeView->currentIndex().row(), 0);
    EXPECT_EQ(screen.selectedPrintEntry(), std::optional<std::size_t>(0));
    EXPECT_EQ(screen.OptionFP->form(), screen.TV_Dest()[0].form.get());

    const fs::path pdf = outputFolder() / "picked.PDF";
    ASSERT_NO_FATAL_FAILURE(printTo(pdf));
    EXPECT_EQ(m_forms.formsShown(), std::vector<std::string>{"MTSetupForm"});
    ASSERT_TRUE(fs::exists(pdf));
    // The report first, then the estimate, its page numbers starting again.
    const std::vector<PageExpectation> expected = {
        // The report's text breaks its page before "Findings".
        {"CAPTION REPORT", "Form REP-1/6.0"},
        {"Findings", "Form REP-1/6.0"},
        // The estimate's body, its appendices A, E and B, and its summary, as its default options print.
        {"Remove and replace base cabinets", "Page: 1"},
        {"Form EST-1/6.0", "Page: A.1"},
        {"Form EST-1/6.0", "Page: E.1"},
        {"Form EST-1/6.0", "Page: B.1"},
        {"EST. Summary/6.0", "Page: 1"},
    };
    expectPages(pdf, expected);
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(PrintScreenTest, PrintsAContractorEstimateAndAClaimForm)
{
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_NO_FATAL_FAILURE(pick(screen.ContractorTreeView, QStringLiteral("Bldg Single column (RCV) Estimate (BSC)")));
    ASSERT_NO_FATAL_FAILURE(pick(screen.SourceTreeView, QStringLiteral("NFIP Preliminary Report")));
    ASSERT_EQ(
        printList(), (std::vector<std::string>{"Bldg Single column (RCV) Estimate (BSC)", "NFIP Preliminary Report"}));
    ASSERT_EQ(screen.TV_Dest().size(), 2u);
    EXPECT_EQ(screen.TV_Dest()[0].kind, 22);
    EXPECT_EQ(screen.TV_Dest()[1].kind, 5);

    const fs::path pdf = outputFolder() / "contractor-and-form.PDF";
    ASSERT_NO_FATAL_FAILURE(printTo(pdf));
    ASSERT_TRUE(fs::exists(pdf));
    // The single-column estimate on one page, then the claim form filled from the claim.
    const std::vector<PageExpectation> expected = {
        {"Remove and replace base cabinets", "BUILDING ESTIMATE FINAL TOTAL"},
        {"PRELIMINARY REPORT", "HO-448812"},
    };
    expectPages(pdf, expected);
    EXPECT_TRUE(m_boxes.messages().empty());
}

TEST_F(PrintScreenTest, IncludeWithoutAFocusedSourceTreeAsksForAnItem)
{
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.SourceTreeView, QStringLiteral("Photo Sheets")));
    // The template grid takes the focus: no source tree's node is chosen any more.
    QTest::mouseClick(screen.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(screen.IncludeBtn, Qt::LeftButton);
    ASSERT_EQ(m_boxes.messages().size(), 1u);
    EXPECT_EQ(m_boxes.messages()[0].text, "Please select an item to print");
    EXPECT_TRUE(printList().empty());
}

TEST_F(PrintScreenTest, PopupItemsAndCtrlDownEditTheList)
{
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.SourceTreeView, QStringLiteral("Statement Of Loss")));
    screen.AddPrintItem->trigger();
    // The selection went on to the next node: "Add Print Item" again adds the whole group.
    EXPECT_EQ(screen.SourceTreeView->currentIndex().data().toString(), QStringLiteral("Forms"));
    screen.AddPrintItem->trigger();
    ASSERT_NO_FATAL_FAILURE(pick(screen.SourceTreeView, QStringLiteral("Loss Control Sheet")));
    ASSERT_EQ(printList(),
        (std::vector<std::string>{
            "Statement Of Loss", "Sworn Proof of Loss", "NFIP Preliminary Report", "Loss Control Sheet"}));

    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("Statement Of Loss")));
    QTest::keyClick(screen.DestTreeView, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(printList(),
        (std::vector<std::string>{
            "Sworn Proof of Loss", "Statement Of Loss", "NFIP Preliminary Report", "Loss Control Sheet"}));
    screen.MoveItemDown->trigger();
    EXPECT_EQ(printList(),
        (std::vector<std::string>{
            "Sworn Proof of Loss", "NFIP Preliminary Report", "Statement Of Loss", "Loss Control Sheet"}));
    screen.MoveItemUp->trigger();
    EXPECT_EQ(printList(),
        (std::vector<std::string>{
            "Sworn Proof of Loss", "Statement Of Loss", "NFIP Preliminary Report", "Loss Control Sheet"}));
    m_boxes.queueAnswer(dialogs::Button::No);
    screen.RemovePrintItem->trigger();
    EXPECT_EQ(printList().size(), 4u);
    m_boxes.queueAnswer(dialogs::Button::Yes);
    screen.RemovePrintItem->trigger();
    ASSERT_EQ(m_boxes.messages().size(), 2u);
    EXPECT_EQ(m_boxes.messages()[1].text, "Remove Statement Of Loss from Print List");
    EXPECT_EQ(printList(),
        (std::vector<std::string>{"Sworn Proof of Loss", "NFIP Preliminary Report", "Loss Control Sheet"}));
    EXPECT_EQ(screen.TV_Dest().size(), 3u);
}

// A node of one view dragged onto a point of another's rows, as the drag carries it: whether the
// target took it.
bool dragOnto(QTreeView *from, const QModelIndex &node, QTreeView *to, const QPoint &at)
{
    const std::unique_ptr<QMimeData> data(from->model()->mimeData({node}));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(to->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(to->viewport(), &drop);
    return drop.isAccepted();
}

TEST_F(PrintScreenTest, DraggedNodesGoWhereTheyAreDropped)
{
    printing::TForm_GPrint &screen = showScreen();
    QTreeView *source = screen.SourceTreeView;
    QTreeView *list = screen.DestTreeView;
    const auto sourceNode = [source](const char *text) { return findRow(*source->model(), QLatin1String(text)); };
    const auto entryAt = [list](const char *text) {
        return list->visualRect(findRow(*list->model(), QLatin1String(text))).center();
    };
    // Onto the empty list: the end; onto an entry: before it; a group brings its documents.
    EXPECT_TRUE(dragOnto(source, sourceNode("Photo Sheets"), list, QPoint(20, 100)));
    EXPECT_TRUE(dragOnto(source, sourceNode("Loss Control Sheet"), list, entryAt("Photo Sheets")));
    EXPECT_TRUE(dragOnto(source, sourceNode("Forms"), list, QPoint(20, 150)));
    EXPECT_TRUE(dragOnto(screen.ContractorTreeView,
        findRow(*screen.ContractorTreeView->model(), QStringLiteral("Contractor Work Order (CWO)")), list,
        entryAt("Photo Sheets")));
    ASSERT_EQ(printList(),
        (std::vector<std::string>{"Loss Control Sheet", "Contractor Work Order (CWO)", "Photo Sheets",
            "Sworn Proof of Loss", "NFIP Preliminary Report"}));
    // Inside the list two entries change places.
    EXPECT_TRUE(dragOnto(
        list, findRow(*list->model(), QStringLiteral("NFIP Preliminary Report")), list, entryAt("Loss Control Sheet")));
    EXPECT_EQ(printList(),
        (std::vector<std::string>{"NFIP Preliminary Report", "Contractor Work Order (CWO)", "Photo Sheets",
            "Sworn Proof of Loss", "Loss Control Sheet"}));
    // Back onto a tree, an entry leaves the list; a source node dropped on a tree is refused.
    EXPECT_TRUE(dragOnto(
        list, findRow(*list->model(), QStringLiteral("Photo Sheets")), screen.ContractorTreeView, QPoint(20, 20)));
    EXPECT_FALSE(dragOnto(source, sourceNode("Statement Of Loss"), screen.ContractorTreeView, QPoint(20, 20)));
    EXPECT_EQ(printList(),
        (std::vector<std::string>{
            "NFIP Preliminary Report", "Contractor Work Order (CWO)", "Sworn Proof of Loss", "Loss Control Sheet"}));
    EXPECT_EQ(screen.TV_Dest().size(), 4u);
    EXPECT_EQ(shownRows(*source->model()).size(), 30u);
}

// ---- Print group templates -------------------------------------------------------------------------

TEST_F(PrintScreenTest, StoresRecallsAndDeletesATemplateThroughTheGrid)
{
    printing::TForm_GPrint &screen = showScreen();
    EXPECT_TRUE(templateGrid().empty());
    ASSERT_NO_FATAL_FAILURE(pick(screen.SourceTreeView, QStringLiteral("Statement Of Loss")));
    ASSERT_NO_FATAL_FAILURE(pick(screen.SourceTreeView, QStringLiteral("CAPTION REPORT")));
    ASSERT_NO_FATAL_FAILURE(pick(screen.ContractorTreeView, QStringLiteral("Contractor Work Order (CWO)")));
    const std::vector<std::string> picked{"Statement Of Loss", "CAPTION REPORT", "Contractor Work Order (CWO)"};
    ASSERT_EQ(printList(), picked);

    answerTemplateName(QStringLiteral("Weekly"));
    QTest::mouseClick(screen.TemplateNewBtn, Qt::LeftButton);
    EXPECT_EQ(templateGrid(), std::vector<std::string>{"Weekly"});
    EXPECT_EQ(templateRows(), std::vector<std::string>{"Weekly"});
    EXPECT_EQ(templateItemRows(),
        (std::vector<std::string>{"1 Statement Of Loss 14", "1 CAPTION REPORT 6", "1 Contractor Work Order (CWO) 15"}));

    // Cleared with "<" entry by entry.
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("Statement Of Loss")));
    for (std::size_t entry = 0; entry < picked.size(); ++entry)
        QTest::mouseClick(screen.ExcludeBtn, Qt::LeftButton);
    ASSERT_TRUE(printList().empty());
    EXPECT_FALSE(screen.ExcludeBtn->isEnabled());

    ASSERT_NO_FATAL_FAILURE(clickTemplate(QStringLiteral("Weekly")));
    QTest::mouseClick(screen.TemplateRecallBtn, Qt::LeftButton);
    EXPECT_EQ(printList(), picked);
    EXPECT_EQ(screen.TV_Dest().size(), picked.size());

    // "Store" keeps a new order under the same template, once the user agrees.
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("Contractor Work Order (CWO)")));
    QTest::keyClick(screen.DestTreeView, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(clickTemplate(QStringLiteral("Weekly")));
    m_boxes.queueAnswer(dialogs::Button::Yes);
    QTest::mouseClick(screen.TemplateStoreBtn, Qt::LeftButton);
    EXPECT_EQ(m_boxes.messages().back().text,
        "This will overwrite the existing template: Weekly\r\nDo you want to overwrite it?");
    EXPECT_EQ(templateItemRows(),
        (std::vector<std::string>{"1 Statement Of Loss 14", "1 Contractor Work Order (CWO) 15", "1 CAPTION REPORT 6"}));
    // A double click in the grid recalls too.
    const QModelIndex weekly = findRow(*screen.DBGrid1->model(), QStringLiteral("Weekly"));
    const QPoint inRow = screen.DBGrid1->visualRect(weekly).center();
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("Statement Of Loss")));
    QTest::mouseClick(screen.ExcludeBtn, Qt::LeftButton);
    QSignalSpy doubleClicks(screen.DBGrid1, &QAbstractItemView::doubleClicked);
    // QTest's double click is the second press only: the first is a click of its own.
    QTest::mouseClick(screen.DBGrid1->viewport(), Qt::LeftButton, {}, inRow);
    QTest::mouseDClick(screen.DBGrid1->viewport(), Qt::LeftButton, {}, inRow);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(
        printList(), (std::vector<std::string>{"Statement Of Loss", "Contractor Work Order (CWO)", "CAPTION REPORT"}));

    m_boxes.queueAnswer(dialogs::Button::Yes);
    ASSERT_NO_FATAL_FAILURE(clickTemplate(QStringLiteral("Weekly")));
    QTest::mouseClick(screen.TemplateDeleteBtn, Qt::LeftButton);
    EXPECT_EQ(m_boxes.messages().back().text, "Deleting the existing template: Weekly\r\nAre you sure?");
    EXPECT_TRUE(templateGrid().empty());
    EXPECT_TRUE(templateRows().empty());
    EXPECT_TRUE(templateItemRows().empty());
    EXPECT_FALSE(screen.selectedTemplate());
}

// ---- The keyboard ----------------------------------------------------------------------------------------

// The widget that has the keyboard once a key is pressed on the one that had it.
QWidget *focusAfterKey(Qt::Key key)
{
    QWidget *focused = QApplication::focusWidget();
    EXPECT_NE(focused, nullptr);
    if (focused)
        QTest::keyClick(focused, key);
    QApplication::processEvents();
    return QApplication::focusWidget();
}

TEST_F(PrintScreenTest, TabMovesTheFocusThroughTheScreenWhileAnEstimatesOptionsAreShown)
{
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_NO_FATAL_FAILURE(pickTheBuildingEstimate());
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("Dwelling")));
    QWidget *options = screen.OptionFP->form();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(screen.TV_Dest()[0].kind, 7);

    ASSERT_NO_FATAL_FAILURE(clickNode(screen.SourceTreeView, QStringLiteral("Invoice")));
    ASSERT_EQ(QApplication::focusWidget(), screen.SourceTreeView);
    QWidget *next = focusAfterKey(Qt::Key_Tab);
    EXPECT_NE(next, screen.SourceTreeView);
    EXPECT_FALSE(options->isAncestorOf(next)) << "Tab led from the tree into the options";
    // ...and on to the following control again.
    EXPECT_NE(focusAfterKey(Qt::Key_Tab), next);

    // On the estimate's own controls Tab stays where it is, as that form has it.
    auto *estimate = options->findChild<QCheckBox *>(QStringLiteral("CBEst"));
    ASSERT_NE(estimate, nullptr);
    estimate->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), estimate);
    EXPECT_EQ(focusAfterKey(Qt::Key_Tab), estimate);
}

// The screen refuses its close box; Esc, wherever the keyboard is, is refused alike: the list and
// the options stay, and Done still stores them as the last settings.
TEST_F(PrintScreenTest, EscKeepsTheScreenItsListAndItsOptionsAndDoneStillStoresThem)
{
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_NO_FATAL_FAILURE(pickTheBuildingEstimate());
    ASSERT_NO_FATAL_FAILURE(pick(screen.SourceTreeView, QStringLiteral("CAPTION REPORT")));
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("Dwelling")));
    // Watched, not held: a closed screen frees the entries' forms.
    const QPointer<QWidget> options = screen.OptionFP->form();
    ASSERT_FALSE(options.isNull());
    const QPointer<QWidget> estimate = options->findChild<QCheckBox *>(QStringLiteral("CBEst"));
    ASSERT_FALSE(estimate.isNull());
    const std::vector<std::string> picked{"Dwelling", "CAPTION REPORT"};

    ASSERT_NO_FATAL_FAILURE(clickNode(screen.SourceTreeView, QStringLiteral("Invoice")));
    for (const QPointer<QWidget> &focused :
        {QPointer<QWidget>(screen.SourceTreeView), QPointer<QWidget>(screen.DestTreeView), estimate}) {
        ASSERT_FALSE(focused.isNull());
        focused->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), focused);
        const std::string where = focused->objectName().toStdString();
        QTest::keyClick(focused, Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_TRUE(screen.isVisible()) << where;
        EXPECT_EQ(printList(), picked) << where;
        ASSERT_FALSE(options.isNull()) << where;
        EXPECT_EQ(screen.OptionFP->form(), options) << where;
        EXPECT_TRUE(options->isVisible()) << where;
    }

    QTest::mouseClick(screen.BB_Done, Qt::LeftButton);
    EXPECT_FALSE(screen.isVisible());
    std::ifstream stored(
        files::toPath(core::GetClaimFolder()) / std::string(printing::PrintTemplateFileName), std::ios::binary);
    ASSERT_TRUE(stored.is_open());
    const std::string bytes{std::istreambuf_iterator<char>(stored), std::istreambuf_iterator<char>()};
    std::vector<std::string> storedList;
    for (const printing::StoredPrintEntry &entry : printing::decodePrintTemplate(bytes, "PrintTempl.dat"))
        storedList.push_back(entry.Description);
    EXPECT_EQ(storedList, picked);
    EXPECT_TRUE(m_boxes.messages().empty());
}

// ---- The screen as it looks ---------------------------------------------------------------------------

// Every control the screen lays out stands on its own: none at the window's corner, none over
// another, none outside the window, no caption cut; the window fits the smallest display.
void expectLaidOut(const QWidget &screen)
{
    EXPECT_LE(screen.width(), SmallestDisplay.width());
    EXPECT_LE(screen.height(), SmallestDisplay.height());
    std::vector<const QWidget *> shown;
    for (const QWidget *child : screen.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            shown.push_back(child);
    }
    ASSERT_GT(shown.size(), 20u);
    for (const QWidget *control : shown) {
        const std::string name = control->objectName().toStdString() + " "
            + (qobject_cast<const QLabel *>(control) ? qobject_cast<const QLabel *>(control)->text().toStdString()
                                                     : "");
        EXPECT_NE(control->pos(), QPoint(0, 0)) << name;
        EXPECT_TRUE(screen.rect().contains(control->geometry())) << name;
        for (const QWidget *other : shown) {
            if (other != control) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << name << " overlaps " << other->objectName().toStdString();
            }
        }
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << name;
        }
        if (const auto *button = qobject_cast<const QPushButton *>(control)) {
            EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width()) << name;
            EXPECT_GE(button->height(), button->minimumSizeHint().height()) << name;
        }
    }
}

TEST_F(PrintScreenTest, TheScreenLooksAsKept)
{
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_NO_FATAL_FAILURE(pick(screen.SourceTreeView, QStringLiteral("CAPTION REPORT")));
    ASSERT_NO_FATAL_FAILURE(pick(screen.ContractorTreeView, QStringLiteral("Bldg Single column (RCV) Estimate (BSC)")));
    answerTemplateName(QStringLiteral("Report and contractor"));
    QTest::mouseClick(screen.TemplateNewBtn, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("CAPTION REPORT")));
    ASSERT_NE(screen.OptionFP->form(), nullptr);
    QApplication::processEvents();
    expectLaidOut(screen);
    // The chosen print form's options are whole inside the panel.
    const QWidget *options = screen.OptionFP->form();
    EXPECT_GE(options->width(), options->minimumSizeHint().width());
    EXPECT_GE(options->height(), options->minimumSizeHint().height());
    // ...and start at its top, where the eye looks for them, however tall the panel is.
    for (const QWidget *control : options->findChildren<QWidget *>()) {
        if (control->isVisible()) {
            EXPECT_LT(control->geometry().top(), options->minimumSizeHint().height())
                << control->objectName().toStdString();
        }
    }

    golden::expectGoldenImage(
        screen.grab().toImage(), fs::path(SCREEN_TEST_DIR) / "golden" / "print-screen.png", ScreenChangedShare);
}

TEST_F(PrintScreenTest, TheScreenWithTheBuildingEstimatesOptionsLooksAsKept)
{
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_NO_FATAL_FAILURE(pickTheBuildingEstimate());
    ASSERT_NO_FATAL_FAILURE(clickNode(screen.DestTreeView, QStringLiteral("Dwelling")));
    ASSERT_NE(screen.OptionFP->form(), nullptr);
    ASSERT_EQ(screen.TV_Dest()[0].kind, 7);
    QApplication::processEvents();
    expectLaidOut(screen);
    golden::expectGoldenImage(screen.grab().toImage(),
        fs::path(SCREEN_TEST_DIR) / "golden" / "print-screen-estimate.png", ScreenChangedShare);
}

// ---- Every print kind's options on the smallest display ------------------------------------------------

// What a person cannot do to see the whole control: empty when every widget it sits in shows it
// whole, or, where it sits in a scroll area, the scroll bars reach all of it and the area's
// viewport is itself whole in the window.
std::string unreachable(const QWidget &control, const QWidget &window)
{
    QRect rect(QPoint(0, 0), control.size());
    const QWidget *child = &control;
    for (const QWidget *parent = control.parentWidget(); parent; parent = parent->parentWidget()) {
        const auto *scroll = qobject_cast<const QScrollArea *>(parent->parentWidget());
        if (scroll && parent == scroll->viewport() && child == scroll->widget()) {
            if (!child->rect().contains(rect))
                return "outside the scrolled content";
            const QSize beyond = child->size() - parent->size();
            for (const auto &[bar, hidden] : {std::pair{scroll->horizontalScrollBar(), beyond.width()},
                     std::pair{scroll->verticalScrollBar(), beyond.height()}}) {
                if (hidden > 0 && (!bar->isVisible() || bar->maximum() - bar->minimum() < hidden))
                    return "beyond the reach of " + scroll->objectName().toStdString() + "'s scroll bars";
            }
            // Scrolled to, it takes the viewport's place.
            rect = parent->rect();
        } else {
            rect.translate(child->pos());
            if (!parent->rect().contains(rect))
                return "cut by " + parent->objectName().toStdString() + " "
                    + parent->metaObject()->className();
        }
        if (parent == &window)
            return {};
        child = parent;
    }
    return "not in the window";
}

std::string placeText(const QRect &rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + " x "
        + std::to_string(rect.height());
}

// Where the trees, the lists and the buttons beside the options stand in the window.
std::map<std::string, std::string> fixedPlaces(const printing::TForm_GPrint &screen)
{
    std::map<std::string, std::string> places;
    for (const QWidget *control : std::initializer_list<const QWidget *>{screen.SourceTreeView,
             screen.ContractorTreeView, screen.DestTreeView, screen.DBGrid1, screen.IncludeBtn, screen.ExcludeBtn,
             screen.MoveUp, screen.MoveDown, screen.TemplateNewBtn, screen.TemplateStoreBtn, screen.TemplateRecallBtn,
             screen.TemplateDeleteBtn, screen.BitBtn_Print, screen.BitBtn2, screen.BitBtn4, screen.BitBtn5,
             screen.BB_Help, screen.BB_Done}) {
        places[control->objectName().toStdString()] =
            placeText(QRect(control->mapTo(&screen, QPoint(0, 0)), control->size()));
    }
    places["window"] = placeText(screen.frameGeometry());
    return places;
}

struct ScreenFont
{
    const char *name;
    const char *family;
    int pointSize;
};

// The font a machine without desktop settings gives every program (Qt's "Sans Serif" 9, which
// fontconfig resolves to DejaVu Sans, wider than the other), then the one the other tests pin.
const ScreenFont screenFonts[] = {
    {"DefaultFont", "DejaVu Sans", 9},
    {"LiberationSans", "Liberation Sans", 9},
};

class EveryOptionsPageTest : public PrintScreenTest, public testcases::WithCase<ScreenFont>
{
protected:
    // Every document of both trees in the print list: each leaf, and each node without children.
    void pickEverything(printing::TForm_GPrint &screen)
    {
        for (const auto tree : {printing::SourceTree::Source, printing::SourceTree::Contractor}) {
            const std::vector<printing::SourceNode> &nodes =
                tree == printing::SourceTree::Source ? screen.TV_Source() : screen.TV_Contractor();
            std::vector<printing::SourcePath> leaves;
            for (std::size_t node = 0; node < nodes.size(); ++node) {
                if (nodes[node].children.empty())
                    leaves.push_back({tree, {node}});
                for (std::size_t child = 0; child < nodes[node].children.size(); ++child)
                    leaves.push_back({tree, {node, child}});
            }
            for (const printing::SourcePath &leaf : leaves) {
                screen.selectSourceNode(leaf);
                screen.IncludeBtnClick();
            }
        }
    }

    // The entry chosen with a click in the print list, as a person chooses it.
    void clickEntry(printing::TForm_GPrint &screen, int row)
    {
        QTreeView *list = screen.DestTreeView;
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        QApplication::processEvents();
    }

    // The options shown: each control within reach, the form at its own size, the window on the
    // screen and everything beside the options where it stood.
    void expectOptionsWithinReach(
        const printing::TForm_GPrint &screen, const std::map<std::string, std::string> &places, const std::string &shown)
    {
        SCOPED_TRACE(shown);
        EXPECT_TRUE(screen.screen()->availableGeometry().contains(screen.frameGeometry()))
            << "window " << screen.frameGeometry().width() << " x " << screen.frameGeometry().height();
        EXPECT_EQ(fixedPlaces(screen), places);
        // Every caption of the screen and the options whole, in the font this row shows them in.
        EXPECT_EQ(formcheck::layoutFaults(screen), std::vector<std::string>{});
        const QWidget *options = screen.OptionFP->form();
        ASSERT_NE(options, nullptr);
        // A laid-out form at its own size: never stretched to the room, never squeezed below what it
        // needs. (One placed by hand asks for no size; reaching its controls is what counts.)
        if (options->layout()) {
            const QSize own =
                options->sizeHint().expandedTo(options->minimumSizeHint()).expandedTo(options->minimumSize());
            EXPECT_LE(options->height(), own.height());
            EXPECT_LE(options->width(), own.width());
            EXPECT_GE(options->width(), options->minimumSizeHint().width());
            EXPECT_GE(options->height(), options->minimumSizeHint().height());
        }
        int checked = 0;
        for (const QWidget *control : options->findChildren<QWidget *>()) {
            if (!control->isVisible())
                continue;
            ++checked;
            const std::string fault = unreachable(*control, screen);
            EXPECT_EQ(fault, "") << control->objectName().toStdString() << " " << control->metaObject()->className();
        }
        EXPECT_GT(checked, 0);
    }
};

CASE_TEST(EveryOptionsPageTest, EveryControlOfEveryKindsOptionsIsWithinReachOnTheSmallestDisplay)
{
    QApplication::setFont(QFont(QLatin1String(GetParam().family), GetParam().pointSize));
    printing::TForm_GPrint &screen = showScreen();
    ASSERT_EQ(screen.screen()->availableGeometry().size(), SmallestDisplay);
    QApplication::processEvents();
    const std::map<std::string, std::string> places = fixedPlaces(screen);
    pickEverything(screen);
    const std::vector<std::string> entries = printList();
    ASSERT_EQ(entries.size(), 26u);
    std::set<int> kinds;
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        ASSERT_NO_FATAL_FAILURE(clickEntry(screen, row));
        ASSERT_EQ(screen.selectedPrintEntry(), std::optional<std::size_t>(row));
        kinds.insert(screen.TV_Dest()[static_cast<std::size_t>(row)].kind);
        const std::string shown = entries[static_cast<std::size_t>(row)] + " (kind "
            + std::to_string(screen.TV_Dest()[static_cast<std::size_t>(row)].kind) + ")";
        expectOptionsWithinReach(screen, places, shown);
        // An estimate's options in each of its formats.
        auto *formats = screen.OptionFP->form()->findChild<QWidget *>(QStringLiteral("RGFormat"));
        if (!formats)
            continue;
        const QList<QRadioButton *> choices = formats->findChildren<QRadioButton *>();
        for (int format = 0; format < static_cast<int>(choices.size()); ++format) {
            if (!choices[format]->isVisible())
                continue;
            formats->setProperty("ItemIndex", format);
            QApplication::processEvents();
            expectOptionsWithinReach(screen, places, shown + " as " + choices[format]->text().toStdString());
        }
    }
    // Every print kind the trees offer: documents, estimates of each type, contractor kinds.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24}));
}

INSTANTIATE_CASES(Fonts, EveryOptionsPageTest, screenFonts,
    [](const testing::TestParamInfo<ScreenFont> &testInfo) { return std::string(testInfo.param.name); });

} // namespace
