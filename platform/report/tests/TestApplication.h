// One application object for a whole test binary: text is measured against the output device and
// forms are widgets, so both need one. Offscreen unless the environment names a platform; a test
// binary that makes its own keeps it.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace testapp {

class QtApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() != nullptr)
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application = std::make_unique<QApplication>(m_argc, m_argv.data());
    }

    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[6] = "tests";
    std::array<char *, 2> m_argv{m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
};

} // namespace testapp
