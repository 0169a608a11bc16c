// The boxes shown while long work goes on (not API): the progress box of a price database load
// and the moving wait bar of a large estimate. The claim printer runs without a display, and
// there each box is nothing at all.
#pragma once

#include <memory>
#include <string>

namespace core {

class TForm_WaitAnim;
class TWaitForm;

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

namespace costing {

class CostLoadProgress
{
public:
    // Shows the box when there is a display to show it on.
    CostLoadProgress(const std::string &title, const std::string &message, int stepPercent);
    CostLoadProgress(const CostLoadProgress &) = delete;
    CostLoadProgress &operator=(const CostLoadProgress &) = delete;
    // Hides and frees the box, also when the load ends by an error.
    ~CostLoadProgress();

    void setProgress(int done, int total);

private:
    std::unique_ptr<TWaitForm> m_form;
};

} // namespace costing

} // namespace core
