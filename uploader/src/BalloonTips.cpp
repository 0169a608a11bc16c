#include "BalloonTips.h"

#include <cassert>
#include <utility>

namespace uploader {

namespace {

// Between two texts of one balloon: each starts on a line of its own after a blank line.
const std::string BalloonTextSeparator = "\r\n\r\n";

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
    return show({{title, text}}, now);
}

void BalloonTips::hold()
{
    m_holding = true;
}

std::optional<Balloon> BalloonTips::release(Clock::time_point now)
{
    m_holding = false;
    const std::vector<Said> held = std::exchange(m_held, {});
    if (held.empty())
        return std::nullopt;
    return show(held, now);
}

std::optional<Balloon> BalloonTips::show(const std::vector<Said> &said, Clock::time_point now)
{
    if (!isShowing(now)) {
        m_title = said.front().title;
        m_texts.clear();
    }
    const std::size_t textsBefore = m_texts.size();
    for (const Said &each : said) {
        // Said again while it shows last (a refusal at every command another program sends): the
        // balloon says it already, and its time is not drawn out by the repeating.
        if (m_texts.empty() || m_texts.back() != each.text)
            m_texts.push_back(each.text);
    }
    if (m_texts.size() == textsBefore)
        return std::nullopt;
    m_end = now + m_time;
    std::string text;
    for (const std::string &each : m_texts)
        text += (text.empty() ? "" : BalloonTextSeparator) + each;
    return Balloon{m_title, text, m_time};
}

} // namespace uploader
