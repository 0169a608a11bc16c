// The print form of the claim's scanned documents (SCNDOC.DB): the user picks which documents print
// and in which order from two lists; every page (frame) of each picked document prints on its own
// report page under the policy header and the standard footer.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <db/Dataset.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstdint>

namespace documents {

// What a list item carries: the document's row.
struct TExtraData
{
    std::int32_t UniqueTransaction = 0;
};

class TForm_ScanDocPrint : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    explicit TForm_ScanDocPrint(QWidget *parent = nullptr);
    ~TForm_ScanDocPrint() override;

    void OpenTables() override;
    void PrintBody(report::Canvas &report) override;
    void SaveOptions(db::Field blobField) override;
    void LoadOptions(db::Field blobField) override;

    void PrintScanDocImages(report::Canvas &report, double Top);
    void PrintScanDocHeader(report::Canvas &report);

    // The list operations.
    void MoveSelected(QListWidget *FromList, QListWidget *ToItems);
    int GetFirstSelection(QListWidget *List) const;
    void SetItem(QListWidget *List, int Index);
    void SetButtons();

    // Dragging moves items between the two lists only: each list accepts the other as source.
    bool SrcListDragOver(QObject *Source) const;
    bool DstListDragOver(QObject *Source) const;
    void SrcListDragDrop(QObject *Source);
    void DstListDragDrop(QObject *Source);

    db::Dataset ScanDocTable;
    QLabel *SrcLabel;
    QLabel *DstLabel;
    QLabel *noneLabel;
    QListWidget *SrcList;
    QListWidget *DstList;
    QPushButton *IncludeBtn;
    QPushButton *IncAllBtn;
    QPushButton *ExcludeBtn;
    QPushButton *ExAllBtn;
    QPushButton *MoveUp;
    QPushButton *MoveDown;

public slots:
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void MoveUpClick();
    void MoveDownClick();
    void SrcListDblClick();
    void DstListDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void listDocuments();
    void moveAll(QListWidget *FromList, QListWidget *ToItems);
    void printFrame(report::Canvas &report, const QImage &frame, double top);

    int m_pageNumber = 1;
    const QObject *m_srcViewport = nullptr;
    const QObject *m_dstViewport = nullptr;
};

} // namespace documents

Q_DECLARE_METATYPE(documents::TExtraData)
