// Printed PDFs read back with poppler's tools, as a reader of the output sees them. Shared by
// every test binary that checks written PDFs.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace readback {

inline std::string commandOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(-1);
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// The text pdftotext reads from one page, without the trailing line ends.
inline std::string pageText(const std::filesystem::path &pdf, int page)
{
    std::string text = commandOutput(QStringLiteral("pdftotext"),
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            QString::fromStdString(pdf.string()), QStringLiteral("-")});
    while (!text.empty() && (text.back() == '\n' || text.back() == '\f'))
        text.pop_back();
    return text;
}

// pdftotext's layout text (columns kept as spaced text) of one page, or of every page when `page`
// is 0.
inline std::string layoutText(const std::filesystem::path &pdf, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << QString::fromStdString(pdf.string()) << QStringLiteral("-");
    return commandOutput(QStringLiteral("pdftotext"), arguments);
}

inline int pdfPageCount(const std::filesystem::path &pdf)
{
    const std::string info = commandOutput(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

} // namespace readback
