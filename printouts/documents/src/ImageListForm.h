// What the scanned-document and photo print forms share: the two lists the user picks the printed
// items from and orders them in, their buttons, and the print order stored as names in the
// options text. Each item's text is its row's description, its data the row's key.
#pragma once

#include <printing/TForm_PLVPrint.h>

#include <files/IniFile.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstdint>
#include <string>

namespace documents {

// What a list item carries: the item's row.
struct TExtraData
{
    std::int32_t UniqueTransaction = 0;
};

// The captions and hints that name what a form lists.
struct ImageListTexts
{
    const char *available;
    const char *ordered;
    const char *none;
    const char *include;
    const char *includeAll;
    const char *exclude;
    const char *excludeAll;
    const char *moveUp;
    const char *moveDown;
};

class ImageListForm : public printing::TForm_PLVPrint
{
    Q_OBJECT

public:
    ImageListForm(const ImageListTexts &texts, QWidget *parent);
    ~ImageListForm() override;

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
    // Lists a row with its description; rows are offered in the order they are added.
    void addAvailable(std::int32_t id, const std::string &description);
    // With nothing listed every button is disabled and only noneLabel shows.
    void showWhetherAnythingIsListed();
    static std::int32_t rowOf(const QListWidgetItem *item);
    // The print order as keys Name0, Name1, ... of `section`; loading moves the first available
    // item of each stored name, in the stored order, up to the first missing key.
    void saveOrder(files::IniText &options, const char *section) const;
    void loadOrder(const files::IniText &options, const char *section);
    // Where the selection goes after every item moved from one list to the other.
    virtual void selectAfterMovingAll(QListWidget *FromList, QListWidget *ToItems);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveAll(QListWidget *FromList, QListWidget *ToItems);

    const QObject *m_srcViewport = nullptr;
    const QObject *m_dstViewport = nullptr;
};

} // namespace documents

Q_DECLARE_METATYPE(documents::TExtraData)
