// Each claim document's options form, made by the factory as the print screen makes it and shown
// offscreen in a fixed look: every control whole and apart, the window on the screen, and the
// screenshot as kept in golden/ (UPDATE_GOLDEN=1 rewrites it; look at it before keeping it).
#include "DocumentsFixture.h"
#include "FormGeometry.h"
#include "GoldenPage.h"
#include "documents/DocumentPrintKinds.h"

#include <testcases/TestCases.h>

#include <printing/PrintFactory.h>

#include <QApplication>

#include <gmock/gmock.h>

namespace documentstest {

namespace {

// A screenshot may differ this much with another FreeType build's glyphs.
constexpr double DocumentShotChangedShare = 0.004;

struct DocumentOptionsShot
{
    const char *name;
    int kind;
    const char *fixture = "documents-claims.json";
};

const DocumentOptionsShot documentOptionsShots[] = {
    {"Notebook", 1},
    {"Diagram", 2},
    {"LossControlSheet", 3},
    {"PhotoSheets", 4, "photo-claims.json"}, // the form reads the claim's Image.db when shown
    {"NarrativeReport", 6},
    {"AleWorksheet", 10},
    {"Valuation", 11},
    {"ActivityLog", 12},
    {"Invoice", 13},
    {"StatementOfLoss", 14},
    {"ScannedDocument", 17},
    {"AttachedDocument", 21},
    {"History", 28},
};

class DocumentOptionsShotTest : public DocumentsFixture, public testcases::WithCase<DocumentOptionsShot>
{
protected:
    std::string fixtureName() const override { return GetParam().fixture; }

    std::unique_ptr<printing::TForm_PLVPrint> makeShown()
    {
        documents::RegisterDocumentPrintKinds(m_factory);
        const printing::TSourceIdent entry{GetParam().kind, 1};
        std::unique_ptr<printing::TForm_PLVPrint> form = m_factory.CreatePrintForm(&entry);
        if (form) {
            form->show();
            QApplication::processEvents();
        }
        return form;
    }

private:
    printing::TPrintFormFactory m_factory;
};

CASE_TEST(DocumentOptionsShotTest, ShowsEveryControlWhole)
{
    const formcheck::FixedLook look;
    std::unique_ptr<printing::TForm_PLVPrint> form = makeShown();
    ASSERT_NE(form, nullptr);
    EXPECT_THAT(formcheck::layoutFaults(*form), testing::IsEmpty());
    golden::expectGoldenImage(form->grab().toImage(),
        fs::path(TEST_SOURCE_DIR) / "golden" / (std::string("options-") + GetParam().name + ".png"),
        DocumentShotChangedShare);
}

// Made in the system's own font, wider than the screenshots': every caption still whole.
CASE_TEST(DocumentOptionsShotTest, ShowsEveryCaptionWholeInTheSystemFont)
{
    const formcheck::FixedLook look(formcheck::systemFont());
    std::unique_ptr<printing::TForm_PLVPrint> form = makeShown();
    ASSERT_NE(form, nullptr);
    EXPECT_THAT(formcheck::layoutFaults(*form), testing::IsEmpty());
}

INSTANTIATE_CASES(PrintKinds, DocumentOptionsShotTest, documentOptionsShots,
    [](const testing::TestParamInfo<DocumentOptionsShot> &shot) { return std::string(shot.param.name); });

} // namespace

} // namespace documentstest
