// What the tray shows of the balloons the tool says, decided from the clock alone so that it can be
// told without a display. A tray shows one balloon at a time, and a new one takes the place of the
// one it shows at once: a text said while a balloon shows is joined into it instead, after a blank
// line, and the balloon shows its whole time anew. Nothing said is taken away before its time has
// run, whichever part of the tool said it. A joined balloon says each text once, where it was said
// last, and holds the newest few, so that it stays readable on the screen; it counts the texts it
// no longer shows.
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
    // balloon that shows then, or on its own. The holder's work keeps the window's thread from
    // painting: a balloon that shows when the hold begins, and loses a tenth of its time or more
    // to the hold, shows its whole time again at the release, with what was held joined into it.
    void hold(Clock::time_point now);
    [[nodiscard]] std::optional<Balloon> release(Clock::time_point now);
    bool isHolding() const { return m_holding; }

private:
    struct Said
    {
        std::string title;
        std::string text;
    };

    // `again`: the balloon that shows is shown anew even when nothing is added to it.
    enum class ShowAgain { No, Yes };
    std::optional<Balloon> show(const std::vector<Said> &said, Clock::time_point now, ShowAgain again);
    bool isShowing(Clock::time_point now) const { return !m_texts.empty() && now < m_end; }
    void add(const std::string &text);
    void dropOldestBeyondTheScreen();
    std::string joinedText() const;

    const std::chrono::milliseconds m_time;
    // The balloon shown last: its title, its texts in the order said, and when its time runs out.
    std::string m_title;
    std::vector<std::string> m_texts;
    // Texts of this balloon it no longer shows, the oldest, to stay on the screen.
    std::size_t m_dropped = 0;
    Clock::time_point m_end;
    std::vector<Said> m_held;
    bool m_holding = false;
    // When the hold began, while a balloon showed; none when none did.
    std::optional<Clock::time_point> m_heldWhileShowing;
};

} // namespace uploader
