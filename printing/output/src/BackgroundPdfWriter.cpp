/*
 * Writes generated report PDFs on worker threads and works out how many threads suit the CPUs the
 * process may use. start puts a report in a queue guarded by m_mutex and returns a future; run, on
 * each thread, takes the oldest job, has WriteGeneratedPdf write it, and passes the stored path or
 * the exception to that future. The threads begin with the first accepted report, and the
 * destructor lets them empty the queue before it joins them.
 */
#include "printing/BackgroundPdfWriter.h"

#include <files/Paths.h>
#include <text/Errors.h>

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace printing {

namespace {

// The CPUs of the calling thread's affinity; the machine's when it cannot be read.
std::size_t affinityCpus()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&cpus));
    // hardware_concurrency may return 0 when the number is unknown, so at least one CPU is
    // assumed.
    return std::max(std::thread::hardware_concurrency(), 1U);
}

// The smallest CPU quota of the process's cgroup (v2) and the groups above it.
std::optional<std::size_t> cgroupCpus()
{
    std::ifstream membership("/proc/self/cgroup");
    std::string line;
    std::string group;
    while (std::getline(membership, line)) {
        // The v2 entry starts with "0::" and the rest is the group's path: "0::/app/job" gives
        // "/app/job". Without such an entry no quota is reported.
        if (line.rfind("0::", 0) == 0)
            group = line.substr(3);
    }
    if (group.empty())
        return std::nullopt;
    std::optional<std::size_t> cpus;
    // The leading slash has to go, because appending an absolute path would replace
    // "/sys/fs/cgroup" instead of extending it.
    std::filesystem::path folder = std::filesystem::path("/sys/fs/cgroup") / std::filesystem::path(group).relative_path();
    for (;;) {
        std::ifstream limit(folder / "cpu.max");
        std::string cpuMax;
        if (limit && std::getline(limit, cpuMax)) {
            // A group is also bound by the limits above it, so the smallest wins: 4 CPUs here and
            // 2 in the parent give 2. A group without a readable quota is passed over.
            if (const std::optional<std::size_t> granted = CpusOfQuota(cpuMax))
                cpus = std::min(cpus.value_or(*granted), *granted);
        }
        if (folder == "/sys/fs/cgroup" || !folder.has_relative_path())
            break;
        folder = folder.parent_path();
    }
    return cpus;
}

} // namespace

// Expects "quota period", as cpu.max holds it. "150000 100000" gives (150000 + 99999) / 100000 =
// 2, a part of a CPU counting as a whole one; "max 100000" is no number in front and gives no
// limit.
std::optional<std::size_t> CpusOfQuota(std::string_view cpuMax)
{
    const std::size_t blank = cpuMax.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const auto number = [](std::string_view text) -> std::optional<unsigned long long> {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.remove_suffix(1);
        unsigned long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    };
    const std::optional<unsigned long long> quota = number(cpuMax.substr(0, blank));
    const std::optional<unsigned long long> period = number(cpuMax.substr(blank + 1));
    if (!quota || !period || *quota == 0 || *period == 0)
        return std::nullopt;
    return static_cast<std::size_t>((*quota + *period - 1) / *period);
}

std::size_t UsableCpuCount()
{
    const std::size_t affinity = affinityCpus();
    const std::optional<std::size_t> quota = cgroupCpus();
    return std::max<std::size_t>(quota ? std::min(affinity, *quota) : affinity, 1);
}

// With three or more CPUs two threads write and at least one CPU is left for other work; with one
// or two CPUs a single thread writes.
std::size_t PdfWriterThreadsFor(std::size_t usableCpus)
{
    return usableCpus >= 3 ? 2 : 1;
}

BackgroundPdfWriter::BackgroundPdfWriter(std::size_t threads)
    : m_threadCount(std::max<std::size_t>(threads, 1))
{
}

// The flag is set under the mutex so that no thread can miss it between its check and its wait.
// The lock is released before the joins, since the threads need it to take the remaining jobs.
BackgroundPdfWriter::~BackgroundPdfWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

// The list of threads is not covered by the mutex, so calls to start must not overlap each other.
std::future<std::filesystem::path> BackgroundPdfWriter::start(GeneratedPdf pdf)
{
    if (!pdf.render) {
        // No thread may take a report it cannot draw: the refusal is the report's own result.
        std::promise<std::filesystem::path> refused;
        refused.set_exception(std::make_exception_ptr(
            platform::Error("No PDF renderer ran for \"" + files::displayName(pdf.file.filename()) + "\"; it cannot be written")));
        return refused.get_future();
    }
    std::future<std::filesystem::path> result;
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::move(pdf), {}});
        // The future is taken while the lock is held; after that a thread may already have moved
        // the promise out of the queue.
        result = m_jobs.back().result.get_future();
    }
    if (m_threads.empty()) {
        for (std::size_t count = 0; count < m_threadCount; ++count)
            m_threads.emplace_back([this] { run(); });
    }
    m_wake.notify_one();
    return result;
}

void BackgroundPdfWriter::run()
{
    for (;;) {
        std::optional<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // An empty queue at this point means the writer is stopping. Jobs still queued at that
            // time are written first, so their futures get a result.
            if (m_jobs.empty())
                return;
            job.emplace(std::move(m_jobs.front()));
            m_jobs.pop_front();
        }
        // The promise is moved out first because the job is destroyed before its result is set; a
        // promise destroyed with it would report a broken promise.
        std::promise<std::filesystem::path> result = std::move(job->result);
        try {
            std::filesystem::path stored = WriteGeneratedPdf(job->pdf);
            // The report's pages go here, on this thread, before the run hears its file is written:
            // the memory they hold is free for the report generated next.
            job.reset();
            result.set_value(std::move(stored));
        } catch (...) {
            job.reset();
            result.set_exception(std::current_exception());
        }
    }
}

} // namespace printing
