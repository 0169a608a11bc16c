// The one-page adjuster assignment and loss control sheet: the claim's parties, dates, addresses,
// policy and first coverages from the claim row, its phone book and Coverage.db, and ruled lines for
// the adjuster's notes down to the bottom margin. It has no options.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace report {
class Canvas;
class TabSet;
}

namespace documents {

class TForm_LossControlPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_LossControlPrint(QWidget *parent = nullptr);
    ~TForm_LossControlPrint() override;

    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;

private:
    void printTitle(report::Canvas &report);
    void printClient(report::Canvas &report);
    void printAssignment(report::Canvas &report);
    void printInsured(report::Canvas &report);
    void printPolicy(report::Canvas &report);
    void printCoverages(report::Canvas &report);
    void printMortgagees(report::Canvas &report);
    void printContactDates(report::Canvas &report);
    void printNoteLines(report::Canvas &report);
    void printRule(report::Canvas &report);
    enum class NewLine { Without, With };
    // Cells alternate: a bold label, then its value in regular type.
    static void printRow(
        report::Canvas &report, std::initializer_list<std::string_view> cells, NewLine newLine = NewLine::With);

    // Label, value, label, value.
    report::TabSet pairColumns(const report::Canvas &report) const;
};

} // namespace documents
