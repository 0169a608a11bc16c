// The progress box shown while a price database loads. The claim printer runs without a display,
// and there the box is nothing at all.
#pragma once

#include <memory>
#include <string>

namespace core {
class TWaitForm;
}

namespace core::costing {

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

} // namespace core::costing
