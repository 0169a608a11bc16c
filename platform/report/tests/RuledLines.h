// Words a ruled line crosses, found as a reader sees a printed page: poppler's word boxes
// (pdftotext -bbox) against the lines poppler draws (pdftoppm). The page is drawn twice, as
// printed and with its text objects left out (qpdf): the second drawing holds the lines alone, and
// where the two differ is a word's ink. A ruled line is a dark run of the bare drawing that is long
// one way and thin the other; a filled box, a photo or a bar is not one. Shared by every test
// binary that measures written PDFs.
#pragma once

#include "PdfWords.h"
#include "QpdfTools.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace readback {

// Pixels of 1/300 inch: fine enough to tell a line touching a glyph (a one-dot pen is three pixels
// wide) at a quarter of the time a finer drawing takes.
inline constexpr int RuleScanDpi = 300;
// Text nearer a ruled line than this reads as touching it.
inline constexpr double DefaultRuleClearance = 0.005; // inches

// A word with the ruled line that crosses it and the clear space between the line and the word's
// ink; 0 when the line runs through the ink or touches it.
struct WordBesideRule
{
    PdfWord word;
    bool vertical = false; // the rule runs down the page
    double ruleAt = 0; // inches from the page's left (a vertical rule) or top edge
    double clearance = 0; // inches
};

inline void PrintTo(const WordBesideRule &found, std::ostream *out)
{
    *out << "page " << found.word.page << " \"" << found.word.text << "\" (" << found.word.left << "-"
         << found.word.right << " x " << found.word.top << "-" << found.word.bottom << " in), "
         << (found.vertical ? "vertical rule at x " : "horizontal rule at y ") << found.ruleAt << " in, clear "
         << found.clearance << " in";
}

namespace detail {

inline constexpr int DarkBelow = 128; // grey level: a line's pixel is darker
inline constexpr int InkContrast = 64; // grey levels between the two drawings where a glyph stands
inline constexpr double MinRuleLength = 0.1; // inches: shorter dark runs are not lines
inline constexpr double MaxRuleWidth = 0.06; // inches: the widest pen a ruled line is drawn with
inline constexpr double GlyphOverhang = 0.01; // inches a glyph's ink may stand outside its advance

struct GreyPage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    const std::uint8_t *row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    int at(int x, int y) const { return row(y)[x]; }
    bool isDark(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && at(x, y) < DarkBelow; }
};

// pdftoppm drawing one page in grey at RuleScanDpi into `image`, a PGM file. (Its standard output
// would spare the file, but QProcess takes a second or so to read the tens of megabytes.)
inline std::unique_ptr<QProcess> startDrawing(
    const std::filesystem::path &pdf, int page, const std::filesystem::path &image)
{
    auto drawing = std::make_unique<QProcess>();
    drawing->setStandardOutputFile(QString::fromStdString(image.string()));
    drawing->start(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(RuleScanDpi), QStringLiteral("-gray"), QStringLiteral("-f"),
            QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
            QString::fromStdString(pdf.string())});
    return drawing;
}

inline GreyPage finishedDrawing(QProcess &drawing, const std::filesystem::path &image)
{
    const bool finished = drawing.waitForFinished(-1);
    EXPECT_TRUE(finished && drawing.exitStatus() == QProcess::NormalExit && drawing.exitCode() == 0)
        << "pdftoppm failed: " << drawing.readAllStandardError().toStdString();
    // "P5", width, height, the largest grey level, one blank, then a byte a pixel.
    GreyPage drawn;
    std::ifstream pgm(image, std::ios::binary);
    std::string magic;
    int maximum = 0;
    pgm >> magic >> drawn.width >> drawn.height >> maximum;
    pgm.get();
    if (!pgm || magic != "P5" || maximum != 255) {
        ADD_FAILURE() << image << ": no grey image of 8 bits";
        return {};
    }
    drawn.pixels.resize(static_cast<std::size_t>(drawn.width) * static_cast<std::size_t>(drawn.height));
    pgm.read(reinterpret_cast<char *>(drawn.pixels.data()), static_cast<std::streamsize>(drawn.pixels.size()));
    if (!pgm) {
        ADD_FAILURE() << image << ": cut short";
        return {};
    }
    pgm.close();
    std::filesystem::remove(image);
    return drawn;
}

inline int pixelsOf(double inches)
{
    return static_cast<int>(std::lround(inches * RuleScanDpi));
}

inline double inchesOf(double pixels)
{
    return pixels / RuleScanDpi;
}

// Dark pixels in a row from (x, y) along (dx, dy), the pixel itself included, counted up to `limit`.
inline int darkRun(const GreyPage &bare, int x, int y, int dx, int dy, int limit)
{
    int run = 0;
    while (run < limit && bare.isDark(x + dx * run, y + dy * run))
        ++run;
    return run;
}

// The whole dark run through (x, y) along one axis, counted up to `limit`.
inline int darkRunThrough(const GreyPage &bare, int x, int y, int dx, int dy, int limit)
{
    return darkRun(bare, x, y, dx, dy, limit) + darkRun(bare, x - dx, y - dy, -dx, -dy, limit);
}

enum class Rule { None, Vertical, Horizontal };

inline Rule ruleThrough(const GreyPage &bare, int x, int y)
{
    if (!bare.isDark(x, y))
        return Rule::None;
    const int length = pixelsOf(MinRuleLength);
    const int width = pixelsOf(MaxRuleWidth);
    const int down = darkRunThrough(bare, x, y, 0, 1, length);
    const int across = darkRunThrough(bare, x, y, 1, 0, length);
    if (down >= length && across <= width)
        return Rule::Vertical;
    if (across >= length && down <= width)
        return Rule::Horizontal;
    return Rule::None;
}

struct PixelBox
{
    int left = 0;
    int top = 0;
    int right = 0; // inclusive
    int bottom = 0; // inclusive
};

// A word's ink: its box, on each row of the box the leftmost and rightmost inked pixel (none:
// left > right), and which pixels of the box are inked.
struct Ink
{
    PixelBox box;
    std::vector<std::pair<int, int>> rows; // from box.top
    std::vector<bool> inked; // row by row from the box's top left

    std::pair<int, int> row(int y) const { return rows[static_cast<std::size_t>(y - box.top)]; }
    bool at(int x, int y) const
    {
        const int width = box.right - box.left + 1;
        return inked[static_cast<std::size_t>(y - box.top) * static_cast<std::size_t>(width)
            + static_cast<std::size_t>(x - box.left)];
    }
};

// The word's ink: where the page as printed differs from its bare drawing, within the word's box
// (widened by the overhang a glyph may have); none for a word drawn without ink.
inline std::optional<Ink> inkOf(const GreyPage &printed, const GreyPage &bare, const PdfWord &word)
{
    const int left = std::max(0, pixelsOf(word.left - GlyphOverhang));
    const int right = std::min(printed.width - 1, pixelsOf(word.right + GlyphOverhang));
    const int top = std::max(0, pixelsOf(word.top));
    const int bottom = std::min(printed.height - 1, pixelsOf(word.bottom));
    const auto inkedAt = [&](int x, int y) { return std::abs(printed.row(y)[x] - bare.row(y)[x]) >= InkContrast; };
    std::vector<std::pair<int, int>> rows;
    std::optional<PixelBox> box;
    // Plain pointers: the tests build unoptimised, and a page has some millions of these pixels.
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t *printedRow = printed.row(y);
        const std::uint8_t *bareRow = bare.row(y);
        std::pair<int, int> inked{right + 1, left - 1};
        for (int x = left; x <= right; ++x) {
            if (std::abs(printedRow[x] - bareRow[x]) < InkContrast)
                continue;
            inked = {std::min(inked.first, x), std::max(inked.second, x)};
        }
        rows.push_back(inked);
        if (inked.first > inked.second)
            continue;
        if (!box)
            box = PixelBox{inked.first, y, inked.second, y};
        box->left = std::min(box->left, inked.first);
        box->right = std::max(box->right, inked.second);
        box->bottom = y;
    }
    if (!box)
        return std::nullopt;
    rows.erase(rows.begin(), rows.begin() + (box->top - top));
    rows.resize(static_cast<std::size_t>(box->bottom - box->top + 1));
    std::vector<bool> inked;
    inked.reserve(static_cast<std::size_t>(box->right - box->left + 1) * rows.size());
    for (int y = box->top; y <= box->bottom; ++y) {
        for (int x = box->left; x <= box->right; ++x)
            inked.push_back(inkedAt(x, y));
    }
    return Ink{*box, rows, std::move(inked)};
}

// Where a line across the page, dark at (x, y), starts and ends along the page (inclusive).
inline std::pair<int, int> ruleEnds(const GreyPage &bare, int x, int y)
{
    const int limit = bare.width;
    return {x - darkRun(bare, x, y, -1, 0, limit) + 1, x + darkRun(bare, x, y, 1, 0, limit) - 1};
}

// Whether a line across the page, dark at (x, y), is the underline of the text the word stands in:
// it starts at the left of a word and ends at the right of a word of the same text line (the word
// itself, or the first and last of an underlined phrase). A ruled line runs from a cell's edge,
// which the cell's margin keeps off its text.
inline bool underlinesText(
    const GreyPage &bare, const PdfWord &word, const std::vector<const PdfWord *> &lineWords, int x, int y)
{
    const auto [start, end] = ruleEnds(bare, x, y);
    const int slack = pixelsOf(GlyphOverhang);
    const auto near = [slack](int pixel, double inches) { return std::abs(pixel - pixelsOf(inches)) <= slack; };
    bool startsAtAWord = false;
    bool endsAtAWord = false;
    for (const PdfWord *other : lineWords) {
        if (other->bottom <= word.top || word.bottom <= other->top)
            continue;
        startsAtAWord = startsAtAWord || near(start, other->left);
        endsAtAWord = endsAtAWord || near(end, other->right);
    }
    return startsAtAWord && endsAtAWord;
}

// The nearest ruled line that crosses the word or touches it: a line down the page that comes
// within `reach` pixels of the ink on some row, or a line across the page that comes within `reach`
// pixels of the ink on some column, over it or under it (the gap counts the clear pixels between
// them; none where the line runs through the ink). A descender or an accent that meets the line of
// its row touches it as much as a column's line does the end of a word. `lineWords` are the words
// of the page, to tell a word's own underline.
inline std::optional<WordBesideRule> crossingRule(
    const GreyPage &bare, const PdfWord &word, const Ink &ink, int reach, const std::vector<const PdfWord *> &lineWords)
{
    std::optional<WordBesideRule> nearest;
    const auto keep = [&](bool vertical, int at, int gap) {
        if (gap >= reach || (nearest && inchesOf(gap) >= nearest->clearance))
            return;
        nearest = WordBesideRule{word, vertical, inchesOf(at), inchesOf(gap)};
    };
    for (int y = ink.box.top; y <= ink.box.bottom; ++y) {
        const auto [inkLeft, inkRight] = ink.row(y);
        if (inkLeft > inkRight)
            continue;
        const std::uint8_t *bareRow = bare.row(y);
        for (int x = std::max(0, ink.box.left - reach); x <= std::min(bare.width - 1, ink.box.right + reach); ++x) {
            if (bareRow[x] >= DarkBelow || ruleThrough(bare, x, y) != Rule::Vertical)
                continue;
            keep(true, x, std::max({inkLeft - x - 1, x - inkRight - 1, 0}));
        }
    }
    // Across the page: from each inked pixel up and down the page to the first dark one.
    for (int y = ink.box.top; y <= ink.box.bottom; ++y) {
        for (int x = ink.box.left; x <= ink.box.right; ++x) {
            if (!ink.at(x, y))
                continue;
            for (const int dy : {-1, 1}) {
                for (int gap = 0; gap < reach; ++gap) {
                    const int lineY = y + dy * (gap + 1);
                    if (!bare.isDark(x, lineY))
                        continue;
                    if (ruleThrough(bare, x, lineY) == Rule::Horizontal
                        && !underlinesText(bare, word, lineWords, x, lineY))
                        keep(false, lineY, gap);
                    break;
                }
            }
        }
    }
    return nearest;
}

} // namespace detail

// Every word of the PDF that a ruled line crosses, in page order, each with the line nearest its
// ink: a line down or across the page that stands less than `clearance` inches clear of the word's
// ink (descenders and accents included) or runs through it; a word's own underline is none.
// `scratch` is a folder for the copy without text and
// the drawings.
inline std::vector<WordBesideRule> wordsCrossedByRules(
    const std::filesystem::path &pdf, const std::filesystem::path &scratch, double clearance = DefaultRuleClearance)
{
    const std::filesystem::path bare = scratch / "without-text.pdf";
    qpdftools::writeWithoutText(pdf, bare);
    const std::vector<PdfWord> words = pdfWords(pdf);
    std::vector<WordBesideRule> found;
    const int pages = pdfPageCount(pdf);
    for (int page = 1; page <= pages; ++page) {
        // Both drawings at once: drawing is most of the check's time.
        const std::filesystem::path printedImage = scratch / "printed.pgm";
        const std::filesystem::path bareImage = scratch / "bare.pgm";
        const std::unique_ptr<QProcess> printedDrawing = detail::startDrawing(pdf, page, printedImage);
        const std::unique_ptr<QProcess> bareDrawing = detail::startDrawing(bare, page, bareImage);
        const detail::GreyPage printedPage = detail::finishedDrawing(*printedDrawing, printedImage);
        const detail::GreyPage barePage = detail::finishedDrawing(*bareDrawing, bareImage);
        if (printedPage.pixels.empty() || printedPage.width != barePage.width
            || printedPage.height != barePage.height) {
            ADD_FAILURE() << pdf << " page " << page << " drawn at two sizes";
            continue;
        }
        std::vector<const PdfWord *> pageWords;
        for (const PdfWord &word : words) {
            if (word.page == page)
                pageWords.push_back(&word);
        }
        for (const PdfWord *wordOnPage : pageWords) {
            const PdfWord &word = *wordOnPage;
            const std::optional<detail::Ink> ink = detail::inkOf(printedPage, barePage, word);
            if (!ink)
                continue;
            const std::optional<WordBesideRule> crossing =
                detail::crossingRule(barePage, word, *ink, detail::pixelsOf(clearance), pageWords);
            if (crossing)
                found.push_back(*crossing);
        }
    }
    std::filesystem::remove(bare);
    return found;
}

} // namespace readback
