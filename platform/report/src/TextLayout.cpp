#include "TextLayout.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Widths are sums of glyph advances: allow for the rounding of adding them up.
constexpr double WidthTolerance = 1e-9;

bool fits(std::string_view text, double maxWidth, const WidthOf &widthOf)
{
    return widthOf(text) <= maxWidth + WidthTolerance;
}

std::vector<std::string_view> splitParagraphs(std::string_view text)
{
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            paragraphs.push_back(text.substr(start));
            break;
        }
        paragraphs.push_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return paragraphs;
}

std::string_view trimTrailingBlanks(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The longest beginning of `rest` that fits, measured on a window that doubles until it no longer
// fits: a line costs its own length, not the length of what follows it.
std::string_view fittingBeginning(std::string_view rest, double width, const WidthOf &widthOf)
{
    constexpr std::size_t FirstWindow = 64; // characters
    std::size_t window = FirstWindow;
    while (window < rest.size() && fits(rest.substr(0, window), width, widthOf))
        window *= 2;
    return cutToWidth(rest.substr(0, std::min(window, rest.size())), width, widthOf);
}

// One line taken from the front of `rest`: the most whole words that fit, else as many characters
// of the first word as fit (at least one, so that every line makes progress). The words are taken
// one by one from the line's start; the rest of the paragraph is measured whole only once every
// word of it fits, so that a long paragraph costs its length and not its length times its lines.
std::size_t lineLength(std::string_view rest, double width, const WidthOf &widthOf)
{
    std::size_t best = 0;
    std::size_t blank = rest.find(' ', rest.find_first_not_of(' '));
    while (blank != std::string_view::npos && fits(trimTrailingBlanks(rest.substr(0, blank)), width, widthOf)) {
        best = blank;
        blank = rest.find(' ', rest.find_first_not_of(' ', blank));
    }
    if (blank == std::string_view::npos && fits(rest, width, widthOf))
        return rest.size();
    if (best > 0 && !trimTrailingBlanks(rest.substr(0, best)).empty())
        return best;
    return std::max<std::size_t>(1, fittingBeginning(rest, width, widthOf).size());
}

} // namespace

std::string_view cutToWidth(std::string_view text, double maxWidth, const WidthOf &widthOf)
{
    if (fits(text, maxWidth, widthOf))
        return text;
    // Widths grow with each character added, so the longest fitting beginning is found by halving.
    std::size_t low = 0;
    std::size_t high = text.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (fits(text.substr(0, middle), maxWidth, widthOf))
            low = middle;
        else
            high = middle;
    }
    return text.substr(0, low);
}

double shrunkFontSize(double size, double maxWidth, const std::function<double(double)> &widthAt)
{
    constexpr double Step = 0.1; // points
    const double fullWidth = widthAt(size);
    if (fullWidth <= maxWidth + WidthTolerance)
        return size;
    if (maxWidth <= 0)
        return 0;
    // Widths grow about in step with the size: start from the size that scales the text down to
    // the width, then step down while glyph rounding still leaves it too wide.
    double tenths = std::floor(size * maxWidth / fullWidth / Step);
    while (tenths >= 1 && widthAt(tenths * Step) > maxWidth + WidthTolerance)
        --tenths;
    return tenths >= 1 ? tenths * Step : 0;
}

std::vector<WrappedLine> wrapText(std::string_view text, double width, const WidthOf &widthOf)
{
    std::vector<WrappedLine> lines;
    for (std::string_view paragraph : splitParagraphs(text)) {
        if (paragraph.empty()) {
            lines.push_back({std::string(), true});
            continue;
        }
        std::string_view rest = paragraph;
        while (!rest.empty()) {
            const std::size_t length = lineLength(rest, width, widthOf);
            lines.push_back({std::string(trimTrailingBlanks(rest.substr(0, length))), false});
            rest.remove_prefix(length);
            const std::size_t next = rest.find_first_not_of(' ');
            rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
        }
        lines.back().endsParagraph = true;
    }
    return lines;
}

double blockGapExtra(std::string_view line, double width, const WidthOf &widthOf)
{
    const std::string_view body = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
    const auto gaps = std::count(body.begin(), body.end(), ' ');
    if (gaps == 0)
        return 0.0;
    return std::max(0.0, (width - widthOf(line)) / static_cast<double>(gaps));
}

} // namespace report
