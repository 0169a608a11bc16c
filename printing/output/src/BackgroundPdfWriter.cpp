#include "printing/BackgroundPdfWriter.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

namespace printing {

BackgroundPdfWriter::BackgroundPdfWriter(std::size_t threads)
    : m_threadCount(std::max<std::size_t>(threads, 1))
{
}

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

std::future<std::filesystem::path> BackgroundPdfWriter::start(GeneratedPdf pdf)
{
    std::future<std::filesystem::path> result;
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(Job{std::move(pdf), {}});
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
            if (m_jobs.empty())
                return;
            job.emplace(std::move(m_jobs.front()));
            m_jobs.pop_front();
        }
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
