// A small printout module for the print screen's tests: one print form for every print kind. It
// counts its live instances, prints what it was given, fails or prints nothing when asked to, and
// the attached-documents kind places a native PDF page as the real form does.
#pragma once

#include "printing/PrintFactory.h"

#include <set>
#include <string>

namespace interactivetest {

class TForm_AnyKindPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_AnyKindPrint(QWidget *parent = nullptr);
    ~TForm_AnyKindPrint() override;

    void OpenTables() override;
    void CloseTables() override;
    void PrintBody(report::Canvas &report) override;
    void PrintPageFooter(report::Canvas &report) override;
    // Options as ini text: the form's note, which the body prints.
    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;

    std::string note;

    static int liveForms();
    // Kinds whose forms raise an error while printing.
    static std::set<int> &failingKinds();
    // Sources whose forms draw nothing in their body, as a printout that finds nothing to print;
    // their footer still prints.
    static std::set<int> &blankSources();
    // The attached page's bytes registered as a native PDF by kind 21.
    static std::string &nativePdf();
    // Tables opened and not closed again, over all forms.
    static int openTables();
};

// Registers TForm_AnyKindPrint for every kind but those given.
void RegisterAnyKindPrint(printing::TPrintFormFactory &factory, const std::set<int> &leftOut = {});

} // namespace interactivetest
