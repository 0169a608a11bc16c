// The moving wait bar shown while a large estimate is totalled. The claim printer runs without a
// display, and there the bar is nothing at all.
#pragma once

#include <memory>
#include <string>

namespace core {

class TForm_WaitAnim;

class EstimateWaitBar
{
public:
    // Shows the bar when there is a display to show it on.
    explicit EstimateWaitBar(const std::string &caption);
    EstimateWaitBar(const EstimateWaitBar &) = delete;
    EstimateWaitBar &operator=(const EstimateWaitBar &) = delete;
    // Hides and frees the bar, also when the work ends by an error.
    ~EstimateWaitBar();

    // Lets the bar move on while the work goes on.
    void tick();

private:
    std::unique_ptr<TForm_WaitAnim> m_form;
};

} // namespace core
