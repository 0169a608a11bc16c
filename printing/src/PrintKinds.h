// Not API: the print kinds of the print screen's and the unattended run's entries, as the print
// forms are registered for them.
#pragma once

namespace printing {

enum PrintKindCode {
    NotebooksKind = 1,
    DiagramsKind = 2,
    LossControlKind = 3,
    PhotosKind = 4,
    FormsKind = 5,
    ReportKind = 6,
    BuildingKind = 7,
    ContentsKind = 8,
    ApsKind = 9,
    AleKind = 10,
    ValuationKind = 11,
    ActivityLogKind = 12,
    InvoiceKind = 13,
    StatementOfLossKind = 14,
    WorkOrderKind = 15,
    MaterialsListingKind = 16,
    ScannedDocumentKind = 17,
    AttachedDocumentsKind = 21,
    BuildingSingleColumnKind = 22,
    ContentsSingleColumnKind = 23,
    ApsSingleColumnKind = 24,
};

} // namespace printing
