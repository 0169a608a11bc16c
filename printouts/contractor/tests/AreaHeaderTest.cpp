// The area header of the Condensed and Formal body, printed in-process to PDF and read back with
// poppler: the group path of an area at level 3, the group and area notes each behind its option,
// the picture with its title and comment, and the header that stops the body when Estimate is off.
#include "ContractorFixture.h"
#include "RowEdits.h"

#include <testcases/TestCases.h>

#include <TakenPictures.h>

#include <report/PageOperations.h>

#include <gmock/gmock.h>

#include <array>
#include <regex>

namespace contractortest {

namespace {

using contractor::ContEstFormat;
using contractor::TForm_ContEstPrint;
using testing::HasSubstr;
using testing::Not;

class AreaHeaderTest : public ContractorFixture
{
protected:
    void SetUp() override
    {
        ContractorFixture::SetUp();
        openClaim(HomeClaim);
    }

    std::unique_ptr<TForm_ContEstPrint> bodyOnly(ContEstFormat format)
    {
        auto form = prepare(BuildingKind, Dwelling);
        for (QCheckBox *box : form->findChildren<QCheckBox *>())
            box->setChecked(false);
        form->RGFormat->setItemIndex(static_cast<int>(format));
        form->CBEst->setChecked(true);
        return form;
    }

    struct Section
    {
        int area;
        int type;
        const char *name;
        std::array<double, 3> m;
        int level = 1;
    };
    void addSections(const std::vector<Section> &sections)
    {
        db::Dataset roofs;
        roofs.setDatabaseName(claimFolder());
        roofs.setTableName("roofs.db");
        roofs.open();
        int id = 500;
        for (const Section &section : sections) {
            roofs.append();
            roofs.fieldByName("UniqueTransaction").setAsInteger(++id);
            roofs.fieldByName("Area").setAsInteger(section.area);
            roofs.fieldByName("sequence").setAsInteger(id);
            roofs.fieldByName("level").setAsInteger(section.level);
            roofs.fieldByName("SectionType").setAsInteger(section.type);
            roofs.fieldByName("Description").setAsString(section.name);
            for (std::size_t i = 0; i < section.m.size(); ++i)
                roofs.fieldByName("M" + std::to_string(i + 1)).setAsFloat(section.m[i]);
            roofs.post();
        }
        roofs.close();
    }

    static bool inOrder(const std::string &text, const std::vector<std::string> &parts)
    {
        std::size_t from = 0;
        for (const std::string &part : parts) {
            from = text.find(part, from);
            if (from == std::string::npos)
                return false;
            from += part.size();
        }
        return true;
    }
};

class AreaHeaderFormatTest : public AreaHeaderTest, public testcases::WithCase<ContEstFormat>
{
};

CASE_TEST(AreaHeaderFormatTest, AnAreaAtLevelThreeNamesItsGroupsOnLinesOfTheirOwn)
{
    auto form = bodyOnly(GetParam());
    form->CBGnotes->setChecked(true);
    form->CBNotes->setChecked(true);
    const std::string text = bodyText(*form, "level3.pdf");
    EXPECT_TRUE(std::regex_search(text, std::regex("Main Grouping: +Main Level"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Sub-group #1: +Kitchen Wing"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Area Name: +Kitchen\\n"))) << text;
    EXPECT_TRUE(inOrder(text,
        {"Main Grouping:", "Ground floor of the dwelling.",
            "Sub-group #1:", "Area Name:", "Water came through the ceiling.", "Area Name:", "Roof"}))
        << text;
    // The path joined by " : " belongs to the one-line headers, not to the full header.
    EXPECT_THAT(text, Not(HasSubstr("Kitchen Wing : Kitchen")));
    // The level-1 area after the kitchen has no group line of its own.
    EXPECT_EQ(text.find("Main Grouping:", text.find("Area Name:")), std::string::npos);
}

INSTANTIATE_CASES(Formats, AreaHeaderFormatTest,
    testing::Values(ContEstFormat::Condensed, ContEstFormat::Formal),
    [](const testing::TestParamInfo<ContEstFormat> &testInfo) {
        return testInfo.param == ContEstFormat::Condensed ? std::string("Condensed") : std::string("Formal");
    });

TEST_F(AreaHeaderTest, NotesPrintOnlyUnderTheirOptionsAndAGroupNoteAgainForEachArea)
{
    auto form = bodyOnly(ContEstFormat::Formal);
    const std::string without = bodyText(*form, "nonotes.pdf");
    EXPECT_THAT(without, Not(HasSubstr("Ground floor of the dwelling.")));
    EXPECT_THAT(without, Not(HasSubstr("Water came through the ceiling.")));
    EXPECT_THAT(without, HasSubstr("Area Name:"));

    auto withGroupNotes = bodyOnly(ContEstFormat::Formal);
    withGroupNotes->CBGnotes->setChecked(true);
    const std::string text = bodyText(*withGroupNotes, "groupnotes.pdf");
    EXPECT_THAT(text, HasSubstr("Ground floor of the dwelling."));
    EXPECT_THAT(text, Not(HasSubstr("Water came through the ceiling.")));
}

TEST_F(AreaHeaderTest, APictureShowsItsTitleAndCommentInTheLeftHalf)
{
    auto form = bodyOnly(ContEstFormat::Formal);
    form->CBAreaPics->setChecked(true);
    const std::string text = bodyText(*form, "picture.pdf");
    EXPECT_TRUE(inOrder(text, {"Area Name:", "Kitchen", "Ceiling stain", "Stain above the sink.", "Roof"})) << text;
    // The picture title starts near the left margin; the comment follows in the next sixth.
    const std::size_t titleLine = text.rfind('\n', text.find("Ceiling stain"));
    const std::size_t commentLine = text.rfind('\n', text.find("Stain above the sink."));
    ASSERT_NE(titleLine, std::string::npos);
    EXPECT_LT(text.find("Ceiling stain") - titleLine, 20U);
    EXPECT_GT(text.find("Stain above the sink.") - commentLine, 20U);
}

// A phone's portrait photo as the kitchen's picture: it stands in its own shape (its width three
// quarters of its height) in its place of 2.4 x 1.45 in, as high as the place, its circle round.
TEST_F(AreaHeaderTest, APortraitPhotoPrintsInItsOwnShapeAsHighAsItsPlace)
{
    const takenpictures::TakenPicture &photo = takenpictures::takenPictures[3];
    ASSERT_EQ(std::string(photo.name), "PortraitPhotoExif6");
    editRow(claimFolder(), "Image.db", "UniqueTransaction", db::Value(5), {{"ImageData", db::Value(photo.bytes())}});
    auto form = bodyOnly(ContEstFormat::Formal);
    form->CBAreaPics->setChecked(true);
    const fs::path pdf = writePdf(print(*form), "photo.pdf");
    const std::vector<readback::ListedImage> listed = readback::listedImages(pdf);
    const std::vector<QImage> images = readback::extractedImages(pdf, folder() / "images");
    ASSERT_EQ(listed.size(), 1U);
    ASSERT_EQ(images.size(), 1U);
    takenpictures::expectShownAsTaken(photo, images[0], listed[0].inches);
    EXPECT_NEAR(listed[0].inches.height(), 1.45, 0.01);
}

TEST_F(AreaHeaderTest, SectionsPrintOneLineEachInTheirOrder)
{
    addSections({{KitchenArea, 100, "Main", {12, 10, 8}}, {KitchenArea, 103, "Window", {3, 3, 4}, 2},
        {KitchenArea, 99, "Unknown", {1, 1, 1}}, {13, 1, "Front", {30, 8, 0}}});
    auto form = bodyOnly(ContEstFormat::Formal);
    form->CBMain->setChecked(true);
    const std::string text = bodyText(*form, "sections.pdf");
    // The main section is named after the area; a level-2 section is indented by four blanks.
    EXPECT_TRUE(std::regex_search(text, std::regex("Kitchen \\.+ +12' x 10' x 8'\\n"))) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("\\n +Window \\.+ +3 @ 3' x 4' \\(Sill Height: 0' \\)"))) << text;
    EXPECT_THAT(text, Not(HasSubstr("Unknown")));
    EXPECT_TRUE(std::regex_search(text, std::regex("Front: +0\\.00 +SQ +\\(Rectangle: 30' x 8' \\)"))) << text;
}

// The area's own section fills its name to 69 characters with the leader; any other section runs
// the whole leader (a blank and 68 dots) after its indented name, for the cell to cut.
TEST_F(AreaHeaderTest, AnotherSectionCarriesTheWholeLeader)
{
    addSections({{KitchenArea, 100, "Main", {12, 10, 8}}, {KitchenArea, 103, "Window", {3, 3, 4}, 2}});
    auto form = bodyOnly(ContEstFormat::Condensed);
    form->CBMain->setChecked(true);
    // The labour, material and equipment columns print at 8 points, where the cell holds the
    // whole leader after a short name.
    form->CBELM->setChecked(true);
    const report::Document document = print(*form);
    std::vector<std::string> labels;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const report::PageOperation &operation : report::pageOperations(document, page)) {
            if (operation.kind == report::PageOperation::Kind::Text
                && operation.text.find(" ....") != std::string::npos)
                labels.push_back(operation.text);
        }
    }
    EXPECT_EQ(
        labels, (std::vector<std::string>{"Kitchen " + std::string(61, '.'), "    Window " + std::string(68, '.')}));
}

TEST_F(AreaHeaderTest, AHeaderTallerThanAPageWarnsAndPrintsInOneLine)
{
    std::vector<Section> many;
    for (int i = 0; i < 80; ++i)
        many.push_back({KitchenArea, 101, "Offset", {2, 2, 8}});
    addSections(many);
    auto form = bodyOnly(ContEstFormat::Formal);
    form->CBMain->setChecked(true);
    const std::string text = bodyText(*form, "condensed.pdf");
    ASSERT_EQ(m_boxes->messages().size(), 1U);
    EXPECT_EQ(m_boxes->messages()[0].text,
        "Header Larger Than Printable Area, Printing Condensed Header.\nArea: Main Level : Kitchen Wing : Kitchen");
    EXPECT_TRUE(std::regex_search(text, std::regex("Area Name: +Main Level : Kitchen Wing : Kitchen"))) << text;
    EXPECT_THAT(text, Not(HasSubstr("Offset")));
    EXPECT_THAT(text, HasSubstr("Totals For Kitchen"));
}

TEST_F(AreaHeaderTest, WithoutEstimateNoHeaderPrints)
{
    auto form = bodyOnly(ContEstFormat::Formal);
    form->CBEst->setChecked(false);
    form->CBTPage->setChecked(true);
    const std::string text = bodyText(*form, "noestimate.pdf");
    EXPECT_THAT(text, Not(HasSubstr("Area Name:")));
}

} // namespace

} // namespace contractortest
