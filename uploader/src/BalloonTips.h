// What the tray shows of the balloons the tool says, decided from the clock alone so that it can be
// told without a display. A tray shows one balloon at a time, and a new one takes the place of the
// one it shows at once: a text said while a balloon shows is joined into it instead, after a blank
// line, and the balloon shows its whole time anew. Nothing said is taken away before its time has
// run, whichever part of the tool said it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace uploader {

// A balloon as the tray is to show it: for `time` from when it is shown.
struct Balloon
{
    std::string title;
    std::string text;
    std::chrono::milliseconds time{};

    bool operator==(const Balloon &) const = default;
};

class BalloonTips
{
public:
    using Clock = std::chrono::steady_clock;

    // REQUIRES: time is not negative.
    explicit BalloonTips(std::chrono::milliseconds time);

    // The balloon to show now; none when the balloon that shows says this text last already, or
    // while held. A balloon said while another shows keeps the title of the one that shows.
    [[nodiscard]] std::optional<Balloon> say(const std::string &title, const std::string &text, Clock::time_point now);

    // While held, what is said waits, in order, for the release, which shows it joined into the
    // balloon that shows then, or on its own.
    void hold();
    [[nodiscard]] std::optional<Balloon> release(Clock::time_point now);
    bool isHolding() const { return m_holding; }

private:
    struct Said
    {
        std::string title;
        std::string text;
    };

    std::optional<Balloon> show(const std::vector<Said> &said, Clock::time_point now);
    bool isShowing(Clock::time_point now) const { return !m_texts.empty() && now < m_end; }

    const std::chrono::milliseconds m_time;
    // The balloon shown last: its title, its texts in the order said, and when its time runs out.
    std::string m_title;
    std::vector<std::string> m_texts;
    Clock::time_point m_end;
    std::vector<Said> m_held;
    bool m_holding = false;
};

} // namespace uploader
