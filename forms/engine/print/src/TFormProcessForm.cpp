/*
 * Shows a form page as an image inside a scroll area the caller owns, and turns clicks on that
 * image into field edits or a zoom menu. The page image passes clicks to PreviewMouseDown; a left
 * click on a text field opens the editor, rebuilds the form if a change is reported, and redraws
 * through SetZoom. Rendering goes from MemoryStream into m_preview, the tree then draws on top,
 * and the result is copied to the label. The engine keeps one current preview, so the tree is
 * drawn only while m_preview is that one.
 */
#include "formsprint/TFormProcessForm.h"

#include "FormPreviewImage.h"
#include "formsprint/TFormFieldEditDlg.h"

#include <engine/FormDrawing.h>

#include <core/TPlovexTouchForm.h>
#include <dialogs/MessageBox.h>
#include <report/Canvas.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace formsprint {
namespace {

constexpr double ScreenPixelsPerInch = 96.0;
// Where the zoom menu opens, from the click inside the page image.
constexpr int MenuOffsetX = 20;
constexpr int MenuOffsetY = 40;

// The zoom is a function, not a number, because the two fitting choices depend on how large the
// viewport is when the entry is picked.
struct ZoomChoice
{
    const char *caption;
    std::function<double(const TFormProcessForm &)> zoomPercent;
};

std::function<double(const TFormProcessForm &)> fixedZoom(double percent)
{
    return [percent](const TFormProcessForm &) { return percent; };
}

} // namespace

FormPreviewImage::FormPreviewImage(TFormProcessForm &view)
    : m_view(view)
{
    setObjectName(QStringLiteral("FilePreview1"));
    // With the pixmap at the label's top left corner, a mouse position in the label is also the
    // position on the page.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void FormPreviewImage::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // Nothing may leave an event handler: a failed edit or refresh is told and the view stays.
    try {
        m_view.PreviewMouseDown(event->button(), point.x(), point.y());
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

std::unique_ptr<TFormProcessForm> TFormProcessForm::CreateInScrollBox(QWidget *Owner, QScrollArea *ScrollBox)
{
    // Shared by all views: it is set here before the new view exists.
    FirstRefresh = true;
    return std::unique_ptr<TFormProcessForm>(new TFormProcessForm(Owner, ScrollBox));
}

TFormProcessForm::TFormProcessForm(QWidget *owner, QScrollArea *scrollBox)
    : QWidget(owner)
    , m_scrollBox(scrollBox)
{
    setObjectName(QStringLiteral("FormProcessForm"));
    setWindowTitle(QStringLiteral("FormProcessForm"));
    m_preview.screenPixelsPerInch = ScreenPixelsPerInch;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    FilePreview1 = new FormPreviewImage(*this);
    // The scroll area now owns the page image, and deletes any widget it held before.
    m_scrollBox->setWidget(FilePreview1);

    FormViewPopupMenu = new QMenu(this);
    FormViewPopupMenu->setObjectName(QStringLiteral("FormViewPopupMenu"));
    const ZoomChoice choices[] = {{"Full Page", &TFormProcessForm::FullPageZoom},
        {"Page Width", &TFormProcessForm::PageWidthZoom}, {"200 %", fixedZoom(200)}, {"150 %", fixedZoom(150)},
        {"100 %", fixedZoom(100)}, {"75 %", fixedZoom(75)}, {"50 %", fixedZoom(50)}};
    for (const ZoomChoice &choice : choices) {
        QAction *action = FormViewPopupMenu->addAction(QString::fromLatin1(choice.caption));
        // The function is copied into the lambda, as the choices array is gone once the
        // constructor returns.
        connect(action, &QAction::triggered, this, [this, zoom = choice.zoomPercent] { SetZoom(zoom(*this)); });
    }
}

TFormProcessForm::~TFormProcessForm()
{
    // The engine holds a bare pointer to m_preview. It is cleared only if still ours, so that
    // another view's preview stays registered.
    if (engine::CurrentFormPreview() == &m_preview)
        engine::SetFormPreview(nullptr);
    // The scroll area belongs to the caller and stays: the page image leaves it with the view.
    if (m_scrollBox->widget() == FilePreview1)
        delete m_scrollBox->takeWidget();
}

double TFormProcessForm::GetZoom() const
{
    return m_preview.zoomPercent;
}

// The smaller ratio wins, so both sides fit. A Letter page is 816 by 1056 pixels at 100 %; a
// viewport of 408 by 1056 gives 50 and 100, hence 50 %.
double TFormProcessForm::FullPageZoom() const
{
    const QSize viewport = m_scrollBox->viewport()->size();
    const double byWidth = viewport.width() / (report::LetterWidth * ScreenPixelsPerInch);
    const double byHeight = viewport.height() / (report::LetterHeight * ScreenPixelsPerInch);
    return 100.0 * std::min(byWidth, byHeight);
}

double TFormProcessForm::PageWidthZoom() const
{
    return 100.0 * m_scrollBox->viewport()->width() / (report::LetterWidth * ScreenPixelsPerInch);
}

void TFormProcessForm::SetZoom(double zoomPercent)
{
    // Set before showReport, which derives its resolution from it.
    m_preview.zoomPercent = zoomPercent;
    showReport();
    // DrawOnPreview is given no target, so without this check the tree could land on another
    // view's image.
    if (Root && engine::CurrentFormPreview() == &m_preview)
        Root->DrawOnPreview();
    // The pixmap is a copy: whatever is drawn on pageImage after this line does not show.
    FilePreview1->setPixmap(QPixmap::fromImage(m_preview.pageImage));
    FilePreview1->resize(m_preview.pageImage.size());
}

void TFormProcessForm::PreviewMouseDown(Qt::MouseButton Button, int X, int Y)
{
    if (Refreshing || engine::IsFormReportPrinting() || !Root)
        return;
    if (Button == Qt::LeftButton) {
        // The cast gives null both for a click on nothing and for an item of another kind.
        auto *field = dynamic_cast<engine::TDynamicText *>(engine::HitTestDrawItemXY(
            Root.get(), static_cast<float>(engine::ScreenToInches(X)), static_cast<float>(engine::ScreenToInches(Y))));
        if (field == nullptr)
            return;
        if (EditFormField(ItemsTable.databaseName(), FormId, field->ItemIndex))
            RefreshForm();
        // Redraws at the same zoom, also when the edit reported no change.
        SetZoom(GetZoom());
    } else if (Button == Qt::RightButton) {
        const QWidget *mainWindow =
            core::ApplicationMainWindow() != nullptr ? core::ApplicationMainWindow() : m_scrollBox->window();
        // popup takes screen coordinates. With the window at 50, the scroll area at 8 and a click
        // at 100, the menu opens at 50 + 8 + 100 + 20 = 178.
        FormViewPopupMenu->popup(QPoint(mainWindow->x() + m_scrollBox->x() + X + MenuOffsetX,
            mainWindow->y() + m_scrollBox->y() + Y + MenuOffsetY));
    }
}

void TFormProcessForm::ShowProgress(std::string_view text)
{
    if (isVisible())
        Label1->setText(text::toQString(text));
}

void TFormProcessForm::saveViewPosition()
{
    m_savedHorizontal = m_scrollBox->horizontalScrollBar()->value();
    m_savedVertical = m_scrollBox->verticalScrollBar()->value();
}

void TFormProcessForm::showReport()
{
    // No page gives a null image, which empties the label and shrinks it to nothing.
    if (MemoryStream.pageCount() == 0) {
        m_preview.pageImage = QImage();
        return;
    }
    // At 150 % this is 96 * 150 / 100 = 144 dots per inch.
    const double dotsPerInch = m_preview.screenPixelsPerInch * m_preview.zoomPercent / 100.0;
    m_preview.pageImage = report::renderToImage(MemoryStream, 0, dotsPerInch).convertToFormat(QImage::Format_RGB32);
}

void TFormProcessForm::attachPreview()
{
    // Registered first, since the tree draws on the current preview. Unlike SetZoom, this keeps
    // the image already rendered.
    engine::SetFormPreview(&m_preview);
    if (Root)
        Root->DrawOnPreview();
    FilePreview1->setPixmap(QPixmap::fromImage(m_preview.pageImage));
    FilePreview1->resize(m_preview.pageImage.size());
}

void TFormProcessForm::restoreViewPosition()
{
    // A scroll bar clamps to its range, so the page image must have its size before this runs.
    m_scrollBox->horizontalScrollBar()->setValue(m_savedHorizontal);
    m_scrollBox->verticalScrollBar()->setValue(m_savedVertical);
}

void TFormProcessForm::showFirstZoom()
{
    SetZoom(PageWidthZoom());
}

} // namespace formsprint
