// Where the time of an unattended run goes: each stage of the print driver adds its wall time to a
// total that the benchmark of the whole run reads. Two clock reads a stage, nothing written
// anywhere: the run's output never depends on it. The PDF writer's threads time their stages
// (PdfRendering, NativePdfPages) beside the run's own.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>

namespace printing {

enum class RunStage {
    Preparation, // print forms made and prepared: estimate totals built and recalculated
    Report, // a document's pages generated
    PdfRendering, // a document's pages drawn into its PDF file
    NativePdfPages, // attached PDF pages put in place of their rendered pages
    WaitForPdf, // the run waiting for the PDF writer's thread
    QueueRows, // rows and their files stored in the print queue
    Archive, // the claim archive written
};
constexpr std::size_t RunStageCount = 7;

using StageTimes = std::array<std::chrono::steady_clock::duration, RunStageCount>;

inline StageTimes &runStageTimes()
{
    static StageTimes times{};
    return times;
}

inline std::mutex &runStageMutex()
{
    static std::mutex mutex;
    return mutex;
}

class StageTimer
{
public:
    explicit StageTimer(RunStage stage)
        : m_stage(stage)
        , m_start(std::chrono::steady_clock::now())
    {
    }
    ~StageTimer()
    {
        const std::chrono::steady_clock::duration elapsed = std::chrono::steady_clock::now() - m_start;
        const std::lock_guard lock(runStageMutex());
        runStageTimes()[static_cast<std::size_t>(m_stage)] += elapsed;
    }
    StageTimer(const StageTimer &) = delete;
    StageTimer &operator=(const StageTimer &) = delete;

private:
    const RunStage m_stage;
    const std::chrono::steady_clock::time_point m_start;
};

} // namespace printing
