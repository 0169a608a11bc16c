#include "BalloonTips.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace uploader {

namespace {

// Between two texts of one balloon: each starts on a line of its own after a blank line.
const std::string BalloonTextSeparator = "\r\n\r\n";

// A joined balloon of more texts, or of more rows, would grow past the top of the screen, its
// title and close button with it: the tray draws it beside its icon, a third of the screen wide
// (about 48 characters a row at 1024 pixels), and it grows upwards.
constexpr std::size_t MostTexts = 6;
constexpr std::size_t MostRows = 20;
constexpr std::size_t CharactersInARow = 48;

// The rows a text takes in the balloon: its own lines, each wrapped at the balloon's width.
std::size_t rowsOf(const std::string &text)
{
    std::size_t rows = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::size_t length = (end == std::string::npos ? text.size() : end) - start;
        rows += std::max<std::size_t>(1, (length + CharactersInARow - 1) / CharactersInARow);
        if (end == std::string::npos)
            return rows;
        start = end + 1;
    }
}

std::string droppedText(std::size_t dropped)
{
    return "(" + std::to_string(dropped) + (dropped == 1 ? " earlier message" : " earlier messages")
        + " not shown)";
}

} // namespace

BalloonTips::BalloonTips(std::chrono::milliseconds time)
    : m_time(time)
{
    assert(time.count() >= 0);
}

std::optional<Balloon> BalloonTips::say(const std::string &title, const std::string &text, Clock::time_point now)
{
    if (m_holding) {
        m_held.push_back({title, text});
        return std::nullopt;
    }
    return show({{title, text}}, now, ShowAgain::No);
}

void BalloonTips::hold(Clock::time_point now)
{
    if (!m_holding && isShowing(now))
        m_heldWhileShowing = now;
    m_holding = true;
}

std::optional<Balloon> BalloonTips::release(Clock::time_point now)
{
    m_holding = false;
    const std::vector<Said> held = std::exchange(m_held, {});
    const std::optional<Clock::time_point> heldFrom = std::exchange(m_heldWhileShowing, std::nullopt);
    // A balloon said just before the hold may never have been painted while the hold lasted.
    if (heldFrom && now - *heldFrom >= m_time / 10) {
        m_end = now + m_time;
        return show(held, now, ShowAgain::Yes);
    }
    if (held.empty())
        return std::nullopt;
    return show(held, now, ShowAgain::No);
}

std::optional<Balloon> BalloonTips::show(const std::vector<Said> &said, Clock::time_point now, ShowAgain again)
{
    if (!isShowing(now) && !said.empty()) {
        m_title = said.front().title;
        m_texts.clear();
        m_dropped = 0;
    }
    const std::vector<std::string> textsBefore = m_texts;
    for (const Said &each : said)
        add(each.text);
    if (m_texts == textsBefore && again == ShowAgain::No)
        return std::nullopt;
    dropOldestBeyondTheScreen();
    m_end = now + m_time;
    return Balloon{m_title, joinedText(), m_time};
}

void BalloonTips::add(const std::string &text)
{
    // Said again while it shows last (a refusal at every command another program sends): the
    // balloon says it already, and its time is not drawn out by the repeating. Said again after
    // another text (a fault that comes and goes), it moves to the end, where it was said last.
    if (!m_texts.empty() && m_texts.back() == text)
        return;
    std::erase(m_texts, text);
    m_texts.push_back(text);
}

void BalloonTips::dropOldestBeyondTheScreen()
{
    const auto rows = [this] {
        std::size_t total = m_dropped > 0 ? 2 : 0;
        for (const std::string &text : m_texts)
            total += rowsOf(text) + 1;
        return total - 1;
    };
    // The newest text is always shown.
    while (m_texts.size() > 1 && (m_texts.size() > MostTexts || rows() > MostRows)) {
        m_texts.erase(m_texts.begin());
        ++m_dropped;
    }
}

std::string BalloonTips::joinedText() const
{
    std::string text = m_dropped > 0 ? droppedText(m_dropped) : std::string();
    for (const std::string &each : m_texts)
        text += (text.empty() ? "" : BalloonTextSeparator) + each;
    return text;
}

} // namespace uploader
