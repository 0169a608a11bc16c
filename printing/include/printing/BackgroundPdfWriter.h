// The unattended run writes its reports' PDFs on threads of their own while it generates the next
// report: writing (drawing the pages into the PDF, compressing them, merging attached pages, the
// check that the file is whole) costs about twice what generating does, and the two share nothing.
#pragma once

#include "printing/PdfOutput.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace printing {

// The CPUs this process may run on: those of its affinity (what `taskset` or a container leaves
// it), fewer where its cgroup's CPU quota grants less time than that. At least one.
std::size_t UsableCpuCount();
// The CPUs a cgroup v2 quota grants, rounded up: "200000 100000" (quota and period in
// microseconds) is two; "max 100000" or an unreadable line is no limit.
std::optional<std::size_t> CpusOfQuota(std::string_view cpuMax);
// Writing a report's PDF costs about twice what generating it does: two writers keep up with the
// generation where the process has a CPU for each beside it, one where it has not.
std::size_t PdfWriterThreadsFor(std::size_t usableCpus);

// A fixed number of writer threads, each writing one report at a time: at most that many generated
// reports wait in memory beside the one being generated. The threads start with the first report.
class BackgroundPdfWriter
{
public:
    explicit BackgroundPdfWriter(std::size_t threads);
    // Waits for every report started and lets their files and failures go.
    ~BackgroundPdfWriter();
    BackgroundPdfWriter(const BackgroundPdfWriter &) = delete;
    BackgroundPdfWriter &operator=(const BackgroundPdfWriter &) = delete;

    std::size_t threads() const { return m_threadCount; }
    // Starts writing the report (WriteGeneratedPdf) on the next free thread; the result is the file
    // to store, or what writing it raised. A report without a renderer (none ran) is refused: its
    // result is a platform::Error naming its file, and no thread takes it.
    std::future<std::filesystem::path> start(GeneratedPdf pdf);

private:
    struct Job
    {
        GeneratedPdf pdf;
        std::promise<std::filesystem::path> result;
    };
    void run();

    const std::size_t m_threadCount;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace printing
