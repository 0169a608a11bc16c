// The base of the forms that edit one stored document and print it themselves (the diagram form,
// the estimate-page header). A host showing such a form drives it through these operations and
// the read-only switch only, without knowing which document it holds.
#pragma once

#include <core/TPlovexTouchForm.h>

namespace printing {

class TPlovexReportForm : public core::TPlovexTouchForm
{
    Q_OBJECT
    Q_PROPERTY(bool bReadOnly READ bReadOnly WRITE setbReadOnly)

public:
    explicit TPlovexReportForm(QWidget *parent = nullptr);
    ~TPlovexReportForm() override;

    bool bReadOnly() const { return m_readOnly; }
    // Only a change acts: true disables the whole form, false enables it again.
    void setbReadOnly(bool value);

    // Deletes what the user selected in the document; nothing in the base.
    virtual void DeleteSelection();
    // Stores the document into its record and answers whether it did; the base stores nothing.
    [[nodiscard]] virtual bool SaveDocument();
    virtual void DocumentHook() = 0;
    // Prints the document through the form's own report system.
    virtual void PrintDocument() = 0;

private:
    bool m_readOnly = false;
};

} // namespace printing
