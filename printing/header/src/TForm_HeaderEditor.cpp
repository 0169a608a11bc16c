// The header template's interactive editor: the controls of the form, its commands, the closing
// check and the print command.
#include "CoverTemplatePage.h"
#include "Guarded.h"
#include "Ruler.h"
#include "printing/MergeFields.h"
#include "printing/TForm_Header.h"

#include <core/GuardedTables.h>
#include <core/Misc_Funcs.h>
#include <core/UserPrefs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/Paths.h>
#include <report/Canvas.h>
#include <spell/SpellCheck.h>
#include <text/Encoding.h>
#include <text/Errors.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

namespace printing {

namespace {

// Builds the window in which a user edits a header template kept as RTF in the Contents field of
// TemplateEditTable, and carries out its commands. The template lives twice: DBWP1 holds the
// document and its page in twips, while m_edited is the Qt copy laid out at the current zoom that
// the view shows and the user changes. Typing reaches DBWP1 through setBody, so code that reads
// DBWP1 as RTF or replaces the shown copy first takes the body back, unless it means to drop it.
// The modified flag of m_edited decides whether a save or a close stores anything, and
// showTemplate puts a new document in its place, so callers carry the flag and the cursor over.
// Menu and tool bar commands pass through runCommand, which turns a raised platform error into a
// message box. Closing runs the one-inch check first and then stores, posts and closes the tables.
constexpr int FullSize = 100; // percent
constexpr int SmallestZoom = 10;
constexpr int LargestZoom = 500;
// Bounds the inch fields of the page dialog from zero up, and those of the paragraph dialog in
// both directions, where an indent may be negative.
constexpr double MaximumPageInches = 100;
constexpr double MaximumFontPoints = 1638;
// Stands in for the device resolution when a layout has no paint device. Paragraph spacing is
// converted with it at any zoom, unlike indents.
constexpr double LayoutPixelsPerInch = 96;
constexpr int FirstSymbol = 0x20;
constexpr int SymbolColumns = 16;
// The grid holds 14 x 16 = 224 codes from 0x20, so the last is 32 + 224 - 1 = 255. Another row
// would go past what one byte holds, and the cast to char in the symbol dialog would start again
// from zero.
constexpr int SymbolRows = 14; // to 0xFF
// Limits rows and columns separately, not their product: a table of 63 by 63 cells can be asked
// for.
constexpr int MaximumTableCells = 63;
constexpr double TwipsPerPoint = 20;
constexpr int DefaultBorderTwips = 15; // three quarters of a point
constexpr double LargestBorderPoints = 6;
constexpr double LargestBorderSpacePoints = 31;
// Pictures are placed in a box of 3000 x 1000 twips, whatever their own size; each is shown inside
// it at its own proportions, as the covers print it.
constexpr QSize PictureTwips(3000, 1000);
constexpr const char *OnlyOneInch = "Please note that your header can only be one inch tall.  If it is larger than one "
                                    "inch you MUST reduce the size before exiting.";
constexpr const char *UnsupportedImage =
    "The Plovex Reporting system only supports\r\n     Windows Bitmap (.BMP),\r\n     Windows Enhanced Metafiles "
    "(.WMF),\r\n  or JPEG (.JPG) format images.\r\n\r\nPlease select an image of one of these types.";
constexpr const char *PlacingFailed = "An Error occured while placing image.";
constexpr const char *UnreadTemplateShownEmpty =
    "Your header template is stored in a format this editor cannot read, so it is shown empty.\r\n"
    "It is only replaced if you confirm it when saving.";
constexpr const char *ReplaceUnreadTemplate =
    "Your stored header template could not be read.\r\nReplace it with the one you are editing?";
// Compared with the very first bytes of the stored template, so even a blank in front of the brace
// makes it count as unread.
constexpr std::string_view RtfSignature = "{\\rtf";

// The division is done in double, since whole inches would be all that integers leave: 15840 twips
// gives "11.00" and 1000 twips gives "0.69".
std::string inchesText(int twips)
{
    return QString::number(twips / double(richtext::TwipsPerInch), 'f', 2).toStdString();
}

// What the page dialog's margins leave no room for, said plainly; empty when they leave the text room.
std::string marginsLeavingNoRoom(const richtext::PageSetup &page)
{
    // Height and width are tested apart, so both complaints can stand in one message, each ending
    // its own line; the closing request is added once. A sum equal to the page is refused as well,
    // since it leaves a text area of zero.
    std::string said;
    if (page.marginTop + page.marginBottom >= page.height)
        said += "The top and bottom margins (" + inchesText(page.marginTop) + " + " + inchesText(page.marginBottom)
            + " in) leave no room for the text on a page " + inchesText(page.height) + " in high.\r\n";
    if (page.marginLeft + page.marginRight >= page.width)
        said += "The left and right margins (" + inchesText(page.marginLeft) + " + " + inchesText(page.marginRight)
            + " in) leave no room for the text on a page " + inchesText(page.width) + " in wide.\r\n";
    if (!said.empty())
        said += "Please make the margins smaller than the page.";
    return said;
}

// QString::toStdString gives UTF-8, which is then converted to the program's own text form like
// other strings handed to the message boxes.
std::string applicationTitle()
{
    return text::fromUtf8OrCp1252(QGuiApplication::applicationDisplayName().toStdString());
}

// Serves for plain notes and for caught errors alike. It has one button and no result, so nothing
// can be decided through it.
void showTitledInformation(const std::string &message)
{
    dialogs::showMessage(
        dialogs::Style::Information, applicationTitle(), message, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// A template the editor could not read (the word processor's own format) was shown empty: storing
// the editor's document would lose it for good.
bool holdsUnreadTemplate(db::Dataset &templates)
{
    // An empty field is not an unread template: there is nothing to lose, so a first template is
    // stored without a question.
    const std::string stored = templates.fieldByName("Contents").asBytes();
    return !stored.empty() && !stored.starts_with(RtfSignature);
}

// Whether the editor's document may go into Contents: over a template that was not read, only
// when the user says so. Without a display the box's default keeps the stored template.
bool mayReplaceStoredTemplate(db::Dataset &templates)
{
    // The order of the two tests matters: the box appears only when the stored bytes are not RTF.
    // Once RTF has been written to Contents the first test settles it, and the user is not asked
    // again.
    return !holdsUnreadTemplate(templates)
        || dialogs::showMessage(dialogs::Style::Confirmation, "Confirm", ReplaceUnreadTemplate,
               dialogs::Buttons::YesNo, dialogs::Button::No)
        == dialogs::Button::Yes;
}

// Reads the file whole and unchanged: binary mode keeps line ends and control bytes, which picture
// data depends on. A file that cannot be opened raises FileError, while an empty one gives an
// empty string.
std::string fileBytes(const QString &file)
{
    std::ifstream in(files::toPath(text::fromQString(file)), std::ios::binary);
    if (!in)
        throw platform::FileError("Cannot read " + text::fromQString(file));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture formats by upper-case file extension.
std::optional<richtext::PictureFormat> pictureFormatOf(const QString &file)
{
    // The keys carry the dot and are in upper case, so the suffix must be brought to that form
    // before the search: "logo.old.jpg" has the suffix "jpg" and is looked up as ".JPG". The name
    // alone decides, the bytes are not examined, and a file called ".jpeg" or without a suffix
    // gives no format.
    static const std::map<QString, richtext::PictureFormat> formats = {
        {QStringLiteral(".JPG"), richtext::PictureFormat::Jpeg},
        {QStringLiteral(".BMP"), richtext::PictureFormat::Bitmap},
        {QStringLiteral(".WMF"), richtext::PictureFormat::WindowsMetafile}};
    const QString suffix = QFileInfo(file).suffix();
    const auto found = formats.find(QLatin1Char('.') + suffix.toUpper());
    if (suffix.isEmpty() || found == formats.end())
        return std::nullopt;
    return found->second;
}

// The file the user picked in a file dialog; empty when cancelled.
QString chooseFile(
    QWidget *parent, const char *name, QFileDialog::AcceptMode mode, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QString::fromLatin1(name));
    // Qt draws the dialog itself, so the window on screen is this object, with its name and its Qt
    // child widgets, and not one supplied by the platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setNameFilter(filter);
    // Added when the typed name has no extension: "header" becomes "header.rtf" with the suffix
    // "rtf".
    dialog.setDefaultSuffix(suffix);
    // The second test guards the front() below, which needs at least one selected file.
    if (dialogs::showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// The search texts and options of the find and replace dialogs.
struct SearchDialog
{
    // Owns the controls below, which are its children. The plain pointers are therefore good for
    // as long as this struct lives, and callers read them after the dialog has closed but before
    // the struct goes out of scope.
    QDialog dialog;
    QLineEdit *findText = nullptr;
    QLineEdit *replaceText = nullptr; // the replace dialog only
    QCheckBox *matchCase = nullptr;
    QCheckBox *wholeWord = nullptr;
    // Which button ended the dialog. It has a meaning only when the dialog was accepted, since
    // Cancel leaves the starting value.
    enum class Action
    {
        FindNext,
        Replace,
        ReplaceAll
    } action = Action::FindNext;

    // With replacing false, replaceText stays null, so only the caller that asked for the replace
    // form may read it.
    SearchDialog(QWidget *parent, const char *name, const char *caption, bool replacing)
        : dialog(parent)
    {
        dialog.setObjectName(QString::fromLatin1(name));
        dialog.setWindowTitle(QString::fromLatin1(caption));
        auto *fields = new QFormLayout(&dialog);
        findText = new QLineEdit(&dialog);
        findText->setObjectName(QStringLiteral("FindText"));
        fields->addRow(QStringLiteral("Find what:"), findText);
        if (replacing) {
            replaceText = new QLineEdit(&dialog);
            replaceText->setObjectName(QStringLiteral("ReplaceText"));
            fields->addRow(QStringLiteral("Replace with:"), replaceText);
        }
        matchCase = new QCheckBox(QStringLiteral("Match case"), &dialog);
        matchCase->setObjectName(QStringLiteral("MatchCase"));
        wholeWord = new QCheckBox(QStringLiteral("Match whole word only"), &dialog);
        wholeWord->setObjectName(QStringLiteral("WholeWord"));
        fields->addRow(matchCase);
        fields->addRow(wholeWord);
        auto *buttons = new QDialogButtonBox(&dialog);
        // The command buttons all accept the dialog, and the result code alone could not tell
        // Replace from Replace All. The choice is therefore noted before accept() ends the dialog.
        // The lambda keeps the address of this struct, which must stay where it was built.
        const auto addButton = [&](const char *buttonName, const char *buttonCaption, Action chosen) {
            QPushButton *button = buttons->addButton(QString::fromLatin1(buttonCaption), QDialogButtonBox::AcceptRole);
            button->setObjectName(QString::fromLatin1(buttonName));
            QObject::connect(button, &QPushButton::clicked, &dialog, [this, chosen] {
                action = chosen;
                dialog.accept();
            });
            return button;
        };
        if (replacing) {
            addButton("ReplaceButton", "Replace", Action::Replace)->setDefault(true);
            addButton("ReplaceAllButton", "Replace All", Action::ReplaceAll);
        } else {
            addButton("FindNextButton", "Find Next", Action::FindNext)->setDefault(true);
        }
        QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
        cancel->setObjectName(QStringLiteral("CancelButton"));
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        fields->addRow(buttons);
    }

    // With neither box ticked the result is empty, which in Qt means a forward search that ignores
    // case and also matches inside words.
    [[nodiscard]] QTextDocument::FindFlags flags() const
    {
        QTextDocument::FindFlags found;
        if (matchCase->isChecked())
            found |= QTextDocument::FindCaseSensitively;
        if (wholeWord->isChecked())
            found |= QTextDocument::FindWholeWords;
        return found;
    }
};

// Appends the button row to the form, so it has to be called after the dialog's other rows have
// been added. Ok is the default button, so Enter accepts.
void addOkCancel(QDialog &dialog, QFormLayout &fields)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    fields.addRow(buttons);
}

// The next match after the cursor, else the first from the top; a null cursor when there is none.
QTextCursor findFrom(const QTextEdit &editor, const QString &text, QTextDocument::FindFlags flags)
{
    // Qt starts a forward search at the end of the cursor's selection, so a match that is still
    // selected is passed and the next one is found. With matches at 3 and 20 and the cursor at 25,
    // the first search finds nothing and the second, from 0, returns the one at 3.
    const QTextCursor next = editor.document()->find(text, editor.textCursor(), flags);
    return next.isNull() ? editor.document()->find(text, 0, flags) : next;
}

} // namespace

// Deleting a child widget also removes it from its parent, so the clean-up done later by QWidget
// does not delete it a second time.
TForm_Header::~TForm_Header()
{
    // The editor shows m_edited, which goes first among the members.
    delete DBWP1View;
}

// Builds the whole window and then loads the template. The order counts: the view must exist
// before the scroll bars and the Cut, Copy and Paste actions are connected to it, and the rulers
// and the zoom box before the load at the end, which uses them. The table must already stand on
// the user's record, because that load reads its Contents.
void TForm_Header::createEditor()
{
    resize(760, 420);
    auto *layout = new QVBoxLayout(this);

    CustomHeaderMenu = new QMenuBar(this);
    CustomHeaderMenu->setObjectName(QStringLiteral("CustomHeaderMenu"));
    CustomHeaderMenu->setWindowTitle(QStringLiteral("Custom Header Menu"));
    layout->setMenuBar(CustomHeaderMenu);

    ReportToolbar = new QToolBar(QStringLiteral("Report Toolbar"), this);
    ReportToolbar->setObjectName(QStringLiteral("ReportToolbar"));
    layout->addWidget(ReportToolbar);
    WPToolBar6 = new QToolBar(this);
    WPToolBar6->setObjectName(QStringLiteral("WPToolBar6"));
    // The form owns the action and the tool bar merely shows it; the button that gets its focus
    // policy below is made by the tool bar when the action is added.
    QAction *spellCheck = addCommand("SpellCheck", "Spell Check", "Spell Check", &TForm_Header::DBWP1StartSpellCheck);
    WPToolBar6->addAction(spellCheck);
    // A tool bar's buttons take no focus: this one, in no menu, would be out of a keyboard's reach.
    // It takes Tab as the report tool bar's buttons do.
    WPToolBar6->widgetForAction(spellCheck)->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(WPToolBar6);

    WPRuler1 = new Ruler(Qt::Horizontal, this);
    WPRuler1->setObjectName(QStringLiteral("WPRuler1"));
    layout->addWidget(WPRuler1);
    auto *editorRow = new QHBoxLayout;
    WPVertRuler1 = new Ruler(Qt::Vertical, this);
    WPVertRuler1->setObjectName(QStringLiteral("WPVertRuler1"));
    editorRow->addWidget(WPVertRuler1);
    DBWP1View = new QTextEdit(this);
    DBWP1View->setObjectName(QStringLiteral("DBWP1"));
    // Pasted and dropped text comes in without its formatting and takes that of the place where it
    // lands.
    DBWP1View->setAcceptRichText(false);
    // Both objects are watched because Qt sends them different events: keys go to the text edit,
    // mouse presses and the resizing of the visible area to its viewport. eventFilter tells them
    // apart by the watched object.
    DBWP1View->installEventFilter(this);
    DBWP1View->viewport()->installEventFilter(this);
    // The right button inserts a merge field: the editor's own menu would hide it.
    DBWP1View->setContextMenuPolicy(Qt::NoContextMenu);
    editorRow->addWidget(DBWP1View, 1);
    layout->addLayout(editorRow, 1);
    // The scroll offset is part of where the rulers put their zero, so scrolling has to recompute
    // it. A signal that arrives before a template is shown does no harm, because updateRulers
    // returns while m_edited is null.
    connect(DBWP1View->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateRulers(); });
    connect(DBWP1View->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateRulers(); });

    auto *statusRow = new QHBoxLayout;
    Label1 = new QLabel(QString::fromLatin1(OnlyOneInch), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The note wraps rather than widen the editor past its 760 pixels.
    Label1->setWordWrap(true);
    statusRow->addWidget(Label1, 1);
    CapsLabel = new QLabel(QStringLiteral("CAPS"), this);
    CapsLabel->setObjectName(QStringLiteral("CapsLabel"));
    NumLabel = new QLabel(QStringLiteral("NUM"), this);
    NumLabel->setObjectName(QStringLiteral("NumLabel"));
    // Off until the keys are read: where they cannot be, they stay off.
    CapsLabel->setEnabled(false);
    NumLabel->setEnabled(false);
    statusRow->addWidget(CapsLabel);
    statusRow->addWidget(NumLabel);
    auto *zoomLabel = new QLabel(QStringLiteral("Zoom"), this);
    statusRow->addWidget(zoomLabel);
    WPValueEdit1 = new QSpinBox(this);
    WPValueEdit1->setObjectName(QStringLiteral("WPValueEdit1"));
    WPValueEdit1->setRange(SmallestZoom, LargestZoom);
    // Set before the signal is connected further down. Otherwise this first value would run
    // WPValueEdit1Change, which uses m_edited before DBWP1LoadData has created it.
    WPValueEdit1->setValue(FullSize);
    WPValueEdit1->setSuffix(QStringLiteral(" %"));
    statusRow->addWidget(WPValueEdit1);
    layout->addLayout(statusRow);
    connect(WPValueEdit1, &QSpinBox::valueChanged, this, [this](int zoom) { WPValueEdit1Change(zoom); });

    QMenu *fileMenu = CustomHeaderMenu->addMenu(QStringLiteral("&File"));
    fileMenu->addAction(addCommand("Import1", "Import", "Import RTF File to Template", &TForm_Header::Import1Click));
    fileMenu->addAction(addCommand("Export1", "Export", "Export Template to RTF File", &TForm_Header::Export1Click));
    fileMenu->addAction(
        addCommand("InsertGraphic1", "Insert Graphic", "Insert Graphic", &TForm_Header::InsertGraphic1Click));
    fileMenu->addAction(addCommand("PrintSetup1", "Printer Setup ...", nullptr, &TForm_Header::PrintSetup1Click));
    fileMenu->addAction(addCommand("Print1", "Print", nullptr, &TForm_Header::PrintDocument));
    QAction *exit = fileMenu->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Return1"));
    // Goes to close() and so to closeEvent, which has its own error handling and the one-inch
    // check, rather than through runCommand.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu *editMenu = CustomHeaderMenu->addMenu(QStringLiteral("&Edit"));
    // These actions call slots of the text edit itself and touch no table, so they are connected
    // directly and not through runCommand.
    const auto editAction = [&](const char *name, const char *caption, void (QTextEdit::*slot)()) {
        QAction *action = editMenu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, DBWP1View, slot);
    };
    editAction("Cut1", "Cut", &QTextEdit::cut);
    editAction("Copt1", "Copy", &QTextEdit::copy);
    editAction("Paste1", "Paste", &QTextEdit::paste);
    editMenu->addSeparator();
    editMenu->addAction(addCommand("Find1", "Find", nullptr, &TForm_Header::Find1Click));
    editMenu->addAction(addCommand("Replace1", "Replace", nullptr, &TForm_Header::Replace1Click));

    QMenu *formatMenu = CustomHeaderMenu->addMenu(QStringLiteral("F&ormat"));
    formatMenu->addAction(addCommand("Font1", "Character", nullptr, &TForm_Header::Font1Click));
    formatMenu->addAction(addCommand("Paragraph1", "Paragraph", nullptr, &TForm_Header::Paragraph1Click));
    formatMenu->addAction(addCommand("Page1", "Page", nullptr, &TForm_Header::Page1Click));
    formatMenu->addAction(addCommand("Borders1", "Borders", nullptr, &TForm_Header::Borders1Click));

    QMenu *helpMenu = CustomHeaderMenu->addMenu(QStringLiteral("&Help"));
    // The original's help files cannot be shown here: Help stays and does nothing.
    helpMenu->addAction(QStringLiteral("Help"))->setObjectName(QStringLiteral("Help1"));

    addButton("ImportButton", "Import", "Import RTF File to Template", &TForm_Header::Import1Click);
    addButton("ExportButton", "Export", "Export Template to RTF File", &TForm_Header::Export1Click);
    addButton("InsertGraphicButton", "Insert Graphics", "Insert Graphic", &TForm_Header::InsertGraphic1Click);
    addButton("HelpBtn", "Help", "Help On Template Reports", nullptr);
    addButton("NewButton", "New", "Create Template", nullptr);
    addButton("DeleteButton", "Delete", "Delete Template", &TForm_Header::DeleteButtonClick);
    addButton("MergeFieldsBtn", "Merge Field", "Insert Merge Fields", &TForm_Header::MergeFieldsBtnClick);
    addButton("saveBtn", "Save", "Save Current Edits", &TForm_Header::saveBtnClick);
    addButton("SB_InsertSymbol", "Insert Symbol", nullptr, &TForm_Header::SB_InsertSymbolClick);
    addButton("SB_TablePrefs", "Table Prefs", "Insert Table", &TForm_Header::SB_TablePrefsClick);
    addButton("FormatBordersButton", "Format Border", "Borders", &TForm_Header::Borders1Click);
    // A toolbar outside a main window cannot unfold the tools it has no room for ("»" does nothing
    // there): the editor is at least as wide as all of them, whatever the font.
    ReportToolbar->setMinimumWidth(ReportToolbar->sizeHint().width());

    DBReportSystem1 = std::make_unique<TDBReportSystem>();
    DBReportSystem1->setObjectName(QStringLiteral("DBReportSystem1"));
    // Comes last, since it shows the template and reads the zoom, the cursor and the rulers made
    // above.
    DBWP1LoadData();
}

// Makes an action that the form owns and whose trigger runs the command with its errors caught.
// Without a hint the tool tip is left alone, and Qt then derives one from the caption.
QAction *TForm_Header::addCommand(
    const char *name, const char *caption, const char *hint, void (TForm_Header::*command)())
{
    auto *action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    if (hint != nullptr)
        action->setToolTip(QString::fromLatin1(hint));
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    return action;
}

// Puts a named button on the report tool bar, which takes ownership of it. The command may be
// null, and the button is then not connected; a null member pointer must not reach runCommand,
// which would call through it.
QToolButton *TForm_Header::addButton(
    const char *name, const char *caption, const char *hint, void (TForm_Header::*command)())
{
    auto *button = new QToolButton(ReportToolbar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    if (hint != nullptr)
        button->setToolTip(QString::fromLatin1(hint));
    ReportToolbar->addWidget(button);
    if (command != nullptr)
        connect(button, &QToolButton::clicked, this, [this, command] { runCommand(command); });
    return button;
}

// Keeps a platform error from travelling up into Qt's event loop, which exceptions must not pass
// through. Nothing is rolled back: what the command had done before it raised stays done.
// Exceptions of other types are not caught here.
void TForm_Header::runCommand(void (TForm_Header::*command)())
{
    try {
        (this->*command)();
    } catch (const platform::Error &error) {
        // A guarded table step has shown its own box; the raised error's text is the original's.
        showTitledInformation(error.what());
    }
}

// The editor shows an editable copy of the template at the zoom; the template takes it back when
// the edits are stored.
void TForm_Header::showTemplate(int zoom)
{
    // The view is switched to the new document before the assignment to m_edited frees the old
    // one, so it does not point at a deleted document in between. Typing that was not taken into
    // DBWP1 beforehand is lost here, and the undo history starts afresh with the new document.
    std::unique_ptr<QTextDocument> shown = DBWP1.editableBody(zoom);
    DBWP1View->setDocument(shown.get());
    m_edited = std::move(shown);
    updateRulers();
}

// Sets the zero point, the scale and the text length of both rulers from the view's place, its
// scroll position and the page. It has to run again whenever one of these changes.
void TForm_Header::updateRulers()
{
    if (m_edited == nullptr)
        return;
    // The editor draws its layout 1:1: an inch takes as many pixels as the zoomed screen it was
    // laid out on has dots.
    const QPaintDevice *device = m_edited->documentLayout()->paintDevice();
    const double pixelsPerInch = device == nullptr ? LayoutPixelsPerInch : device->logicalDpiX();
    // The corner of the text in the form's coordinates. With the viewport at x = 40, a document
    // margin of 4 and the view scrolled by 30 it is 14; a ruler that begins at x = 10 then has its
    // zero at 4. Scrolled further, the zero becomes negative and lies left of the ruler.
    const QPoint textCorner = DBWP1View->viewport()->mapTo(this, QPoint(0, 0))
        + QPoint(static_cast<int>(m_edited->documentMargin()), static_cast<int>(m_edited->documentMargin()))
        - QPoint(DBWP1View->horizontalScrollBar()->value(), DBWP1View->verticalScrollBar()->value());
    const richtext::PageSetup &page = DBWP1.pageSetup();
    const double inch = richtext::TwipsPerInch;
    WPRuler1->setScale(textCorner.x() - WPRuler1->mapTo(this, QPoint(0, 0)).x(), pixelsPerInch);
    // The page less its margins, in inches: 12240 - 1440 - 1440 = 9360 twips, or 6.5. The divisor
    // is a double, so the half inch is not cut off.
    WPRuler1->setTextLength((page.width - page.marginLeft - page.marginRight) / inch);
    WPVertRuler1->setScale(textCorner.y() - WPVertRuler1->mapTo(this, QPoint(0, 0)).y(), pixelsPerInch);
    WPVertRuler1->setTextLength((page.height - page.marginTop - page.marginBottom) / inch);
}

// Both labels go grey when no reader is set or it returns nothing. While a key is held down its
// label keeps what it showed, and the release of a key in the editor brings the next reading.
void TForm_Header::updateLockIndicators()
{
    const std::optional<LockKeyStates> states = lockKeyReader ? lockKeyReader() : std::nullopt;
    const auto follow = [](QLabel &label, std::optional<LockKeyState> state) {
        if (!state)
            label.setEnabled(false);
        else if (*state != LockKeyState::HeldDown)
            label.setEnabled(*state == LockKeyState::On);
    };
    follow(*CapsLabel, states ? std::optional(states->capsLock) : std::nullopt);
    follow(*NumLabel, states ? std::optional(states->numLock) : std::nullopt);
}

void TForm_Header::DBWP1LoadData()
{
    // Taken before showTemplate, which gives the view a new document with its cursor at the start.
    const int position = DBWP1View->textCursor().position();
    DBWP1 = richtext::RichDocument::fromRtf(TemplateEditTable.fieldByName("Contents").asBytes(), origin());
    showTemplate(WPValueEdit1->value());
    QTextCursor cursor = DBWP1View->textCursor();
    // characterCount counts the closing paragraph mark, so the last place a cursor can stand is
    // one less. An empty document has a count of 1 and allows position 0 only; an old position of
    // 50 is drawn back to the end of a shorter text.
    cursor.setPosition(std::min(position, m_edited->characterCount() - 1));
    DBWP1View->setTextCursor(cursor);
    // The warning waits until the editor shows the document it speaks of. It compares the stored
    // bytes, which loading has not changed.
    if (holdsUnreadTemplate(TemplateEditTable))
        dialogs::showMessage(
            dialogs::Style::Warning, "Warning", UnreadTemplateShownEmpty, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// Writes the edited text into the record but neither posts it nor clears the modified flag. The
// table must be in edit or insert state, and callers clear the flag after their post has gone
// through, so that a failed one leaves the edits marked as unsaved.
void TForm_Header::DBWP1SaveData()
{
    DBWP1.setBody(*m_edited);
    TemplateEditTable.fieldByName("Contents").setBytes(DBWP1.toRtf());
}

// As the data-aware editor does: a post stores the editor's changes first.
void TForm_Header::postAndEdit(const char *failureMessage)
{
    // A record that is not being edited has nothing to post, and the call then just opens it for
    // editing. On a normal return the table is in edit state either way, which later writes to
    // Contents depend on.
    if (TemplateEditTable.isEditing()) {
        // Edits the user would not store over an unread template stay in the editor, still unsaved.
        const bool storing = m_edited->isModified() && mayReplaceStoredTemplate(TemplateEditTable);
        if (storing)
            DBWP1SaveData();
        // Posts even when the text is unchanged or the user kept the stored template, which ends
        // the edit state with Contents as it was. A failure raises the given message and leaves by
        // exception, so the flag below is cleared only after a successful post.
        raiseOnFailure(core::PostTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), failureMessage);
        if (storing)
            m_edited->setModified(false);
    }
    raiseOnFailure(core::EditTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), failureMessage);
}

void TForm_Header::saveBtnClick()
{
    // An unchanged template is left alone, so pressing Save again does not write the record.
    if (!m_edited->isModified())
        return;
    const QTextCursor selection = DBWP1View->textCursor();
    postAndEdit("");
    DBWP1View->setTextCursor(selection);
}

// Replaces the user's record with an empty one, so that a template record is there again
// afterwards. Pending changes are posted first, so the deletion meets a record with no edit open.
// If a step fails the exception skips the rest, and the steps before it stay done.
void TForm_Header::DeleteButtonClick()
{
    postAndEdit("");
    raiseOnFailure(core::DeleteRecordGuarded(&TemplateEditTable, core::GeneralDatabaseException), "");
    raiseOnFailure(core::InsertTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), "");
    // The inserted record starts blank and has to be tied to the current user before it is posted.
    TemplateEditTable.fieldByName("UserID").setAsInteger(core::CurrentUserID);
    DBWP1 = richtext::RichDocument();
    // The view must show the empty document before DBWP1SaveData runs, because that takes the body
    // from m_edited and would otherwise store the deleted text again.
    showTemplate(WPValueEdit1->value());
    DBWP1SaveData();
    raiseOnFailure(core::PostTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), "");
    raiseOnFailure(core::EditTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), "");
}

void TForm_Header::MergeFieldsBtnClick()
{
    const std::optional<MergeFieldChoice> choice = SelectMergeField();
    if (!choice)
        return;
    QTextCursor cursor = DBWP1View->textCursor();
    richtext::insertMergeField(cursor, choice->fieldCode, "[[" + choice->fieldName + "]]");
    // A star is typed behind the field as ordinary text: a field named Total shows as
    // "[[Total]]*". When printing, the merged copy is handed to MarkStarParagraphs.
    cursor.insertText(QStringLiteral("*"));
    DBWP1View->setTextCursor(cursor);
}

void TForm_Header::InsertGraphic1Click()
{
    // The text is posted before the picture is tried. When placing fails, the table's edit is
    // cancelled below, and by then the earlier changes are already stored.
    postAndEdit("1");
    // The filters name bitmaps and metafiles; a JPEG is reached through "All Files". The filter
    // does not decide what is accepted, pictureFormatOf does.
    const QString file = chooseFile(this, "OpenDialog1", QFileDialog::AcceptOpen,
        QStringLiteral("Window Bitmap (*.bmp);;Windows Metafile (*.wmf);;All Files (*.*)"), QStringLiteral("bmp"));
    if (file.isEmpty())
        return;
    const std::optional<richtext::PictureFormat> format = pictureFormatOf(file);
    if (!format) {
        dialogs::showMessage(
            dialogs::Style::Warning, "Warning", UnsupportedImage, dialogs::Buttons::Ok, dialogs::Button::Ok);
        return;
    }
    // There are two ways to fail, a false from insertPicture and a platform error from reading or
    // placing. Both end with this flag false and share the recovery below.
    bool placed = false;
    try {
        QTextCursor cursor = DBWP1View->textCursor();
        placed = DBWP1.insertPicture(cursor, *format, fileBytes(file), PictureTwips);
        DBWP1View->setTextCursor(cursor);
    } catch (const platform::Error &) {
        placed = false;
    }
    if (placed)
        return;
    // Cancelling ends the edit state, so the record is opened again at once and later saves find
    // it as they expect. The message comes last, when the table is in order.
    raiseOnFailure(core::CancelTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), "1");
    raiseOnFailure(core::EditTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), "1");
    showTitledInformation(PlacingFailed);
}

void TForm_Header::Import1Click()
{
    const QString file = chooseFile(this, "LoadDialog", QFileDialog::AcceptOpen,
        QStringLiteral("Rich Text (*.rtf);;All Files (*.*)"), QStringLiteral("rtf"));
    if (file.isEmpty())
        return;
    // The file becomes the whole document, page included, and replaces what was in the editor. It
    // is read and converted before the assignment, so an error there leaves the present template
    // as it was. The table is not touched until the next save or close.
    DBWP1 = richtext::RichDocument::fromRtf(fileBytes(file), text::fromQString(file));
    showTemplate(WPValueEdit1->value());
    // Saving and closing store the text only when this flag is set, so an import that the user
    // does not edit further would otherwise be lost.
    m_edited->setModified(true);
    DBWP1View->setFocus();
}

void TForm_Header::Export1Click()
{
    const QString file = chooseFile(this, "SaveDialog", QFileDialog::AcceptSave,
        QStringLiteral("Rich Text (*.rtf);;All Files (*.*)"), QStringLiteral("rtf"));
    if (file.isEmpty())
        return;
    // Brings unsaved typing into the exported text. The record and the modified flag stay as they
    // are, so exporting does not count as saving.
    DBWP1.setBody(*m_edited);
    const std::string written = DBWP1.toRtf();
    std::ofstream out(files::toPath(text::fromQString(file)), std::ios::binary);
    out.write(written.data(), static_cast<std::streamsize>(written.size()));
    // One test covers the whole output: a failed open leaves the stream in a failed state, a
    // failed write does too, and the flush brings out errors of data still held in the buffer.
    if (!out.flush())
        throw platform::FileError("Cannot write " + text::fromQString(file));
    DBWP1View->setFocus();
}

// The outcome is ignored, since a cancelled setup needs no further step. It acts on the printer
// device of the same report system that PrintDocument runs.
void TForm_Header::PrintSetup1Click()
{
    (void)DBReportSystem1->printerDevice().runPrinterSetup(this);
}

void TForm_Header::Page1Click()
{
    DBWP1View->setFocus();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PageDialog"));
    dialog.setWindowTitle(QStringLiteral("Page"));
    auto *fields = new QFormLayout(&dialog);
    // A copy, kept both to compare with afterwards and to supply whatever the dialog does not
    // edit.
    const richtext::PageSetup page = DBWP1.pageSetup();
    // The page is edited in inches; the document keeps twips.
    const auto addInches = [&](const char *name, const char *label, int twips) {
        auto *edit = new QDoubleSpinBox(&dialog);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDecimals(2);
        edit->setRange(0, MaximumPageInches);
        edit->setSuffix(QStringLiteral(" in"));
        edit->setValue(twips / double(richtext::TwipsPerInch));
        fields->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    QDoubleSpinBox *width = addInches("PageWidth", "Width", page.width);
    QDoubleSpinBox *height = addInches("PageHeight", "Height", page.height);
    QDoubleSpinBox *left = addInches("MarginLeft", "Left margin", page.marginLeft);
    QDoubleSpinBox *top = addInches("MarginTop", "Top margin", page.marginTop);
    QDoubleSpinBox *right = addInches("MarginRight", "Right margin", page.marginRight);
    QDoubleSpinBox *bottom = addInches("MarginBottom", "Bottom margin", page.marginBottom);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    fields->addRow(buttons);
    // Margins that leave the text no room are refused, saying so, and the dialog shows them again.
    while (dialogs::showModal(dialog) == QDialog::Accepted) {
        const auto twips = [](const QDoubleSpinBox *edit) {
            // Rounds to the nearest twip instead of cutting off: 8.27 in is 11908.8 twips and
            // becomes 11909.
            return static_cast<int>(std::lround(edit->value() * richtext::TwipsPerInch));
        };
        richtext::PageSetup changed = page;
        changed.width = twips(width);
        changed.height = twips(height);
        changed.marginLeft = twips(left);
        changed.marginTop = twips(top);
        changed.marginRight = twips(right);
        changed.marginBottom = twips(bottom);
        // A page 2.00 in high with margins of 1.00 in above and below gives 2880 >= 2880 and is
        // refused. The continue shows the same dialog again, whose fields still hold the refused
        // numbers, until they fit or the user cancels.
        if (const std::string noRoom = marginsLeavingNoRoom(changed); !noRoom.empty()) {
            showTitledInformation(noRoom);
            continue;
        }
        // Accepting the same numbers does not mark the template as changed. A real change goes
        // into DBWP1 and not into m_edited, so the flag has to be set by hand or a save would pass
        // it over.
        if (changed != page) {
            DBWP1.setPageSetup(changed);
            m_edited->setModified(true);
            updateRulers();
        }
        break;
    }
    DBWP1View->setFocus();
    if (!TemplateEditTable.isEditing())
        raiseOnFailure(core::EditTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), "");
}

// Shows the template again at the new zoom. The text is first taken back at the old zoom, or
// typing since the last save would vanish. The flag is carried over, so that zooming neither makes
// a clean template look edited nor hides edits from the next save.
void TForm_Header::WPValueEdit1Change(int zoom)
{
    const bool modified = m_edited->isModified();
    const int position = DBWP1View->textCursor().position();
    DBWP1.setBody(*m_edited);
    showTemplate(zoom);
    m_edited->setModified(modified);
    QTextCursor cursor = DBWP1View->textCursor();
    cursor.setPosition(std::min(position, m_edited->characterCount() - 1));
    DBWP1View->setTextCursor(cursor);
}

// Builds the checker at its first use, so an editor that never checks spelling does not need its
// files. Should the construction raise an error, the pointer stays empty and the next call tries
// again. The reference is good until FormClose resets it.
spell::SpellChecker &TForm_Header::spellChecker()
{
    if (!m_spellChecker) {
        const std::filesystem::path claims = files::toPath(core::GetAliasPath("KRVCLAIMSDB"));
        m_spellChecker = std::make_unique<spell::SpellChecker>(files::resolvePath(claims, "editor"));
    }
    return *m_spellChecker;
}

void TForm_Header::DBWP1StartSpellCheck()
{
    (void)spell::checkSpelling(*DBWP1View, spellChecker());
    DBWP1View->setFocus();
}

void TForm_Header::Find1Click()
{
    SearchDialog search(this, "FindDialog", "Find", false);
    // An empty search text is treated like Cancel. The dialog closes after a single search; opened
    // again, it goes on behind the match that is still selected.
    if (dialogs::showModal(search.dialog) != QDialog::Accepted || search.findText->text().isEmpty())
        return;
    const QTextCursor found = findFrom(*DBWP1View, search.findText->text(), search.flags());
    if (!found.isNull())
        DBWP1View->setTextCursor(found);
}

void TForm_Header::Replace1Click()
{
    SearchDialog search(this, "ReplaceDialog", "Replace", true);
    if (dialogs::showModal(search.dialog) != QDialog::Accepted || search.findText->text().isEmpty())
        return;
    const QString text = search.findText->text();
    const QString replacement = search.replaceText->text();
    if (search.action == SearchDialog::Action::Replace) {
        QTextCursor found = findFrom(*DBWP1View, text, search.flags());
        if (found.isNull())
            return;
        // Typing over the found selection replaces it and leaves the cursor behind the new text,
        // where the next search will begin.
        found.insertText(replacement);
        DBWP1View->setTextCursor(found);
        return;
    }
    // One edit block, so that one undo takes the whole replacement back.
    QTextCursor edit(DBWP1View->document());
    // The block belongs to the document and not to this cursor, so it also takes in the changes
    // made through the other cursors in the loop. It must be closed again, or later edits would
    // join it.
    edit.beginEditBlock();
    // Starts at the top wherever the cursor is, and goes on from behind each inserted text without
    // wrapping round. That is why replacing "a" with "aa" comes to an end: the new letters are not
    // searched again.
    for (QTextCursor found = DBWP1View->document()->find(text, 0, search.flags()); !found.isNull();
         found = DBWP1View->document()->find(text, found, search.flags()))
        found.insertText(replacement);
    edit.endEditBlock();
}

void TForm_Header::Font1Click()
{
    const QTextCharFormat current = DBWP1View->currentCharFormat();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    dialog.setWindowTitle(QStringLiteral("Character"));
    auto *fields = new QFormLayout(&dialog);
    auto *family = new QFontComboBox(&dialog);
    family->setObjectName(QStringLiteral("FontName"));
    family->setCurrentFont(current.font());
    fields->addRow(QStringLiteral("Font"), family);
    auto *size = new QDoubleSpinBox(&dialog);
    size->setObjectName(QStringLiteral("FontSize"));
    size->setRange(1, MaximumFontPoints);
    size->setDecimals(1);
    // A format that names no size reports 0, and the size then comes from the font that the format
    // resolves to.
    size->setValue(current.fontPointSize() > 0 ? current.fontPointSize() : current.font().pointSizeF());
    fields->addRow(QStringLiteral("Size"), size);
    const auto addStyle = [&](const char *name, const char *caption, bool checked) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), &dialog);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(checked);
        fields->addRow(box);
        return box;
    };
    // Weights above normal are shown as bold, so a medium or semi-bold text appears ticked.
    // Accepting the dialog then gives it the one bold weight used below.
    QCheckBox *bold = addStyle("Bold", "Bold", current.fontWeight() > QFont::Normal);
    QCheckBox *italic = addStyle("Italic", "Italic", current.fontItalic());
    QCheckBox *underline = addStyle("Underline", "Underline", current.fontUnderline());
    addOkCancel(dialog, *fields);
    if (dialogs::showModal(dialog) == QDialog::Accepted) {
        // Begins empty and is merged, so properties that are not set here, such as the colour,
        // survive. The five that are set apply to the whole selection, which loses any differences
        // in them; without a selection they apply to the text typed next.
        QTextCharFormat changed;
        changed.setFontFamilies({family->currentFont().family()});
        changed.setFontPointSize(size->value());
        changed.setFontWeight(bold->isChecked() ? QFont::Bold : QFont::Normal);
        changed.setFontItalic(italic->isChecked());
        changed.setFontUnderline(underline->isChecked());
        DBWP1View->mergeCurrentCharFormat(changed);
    }
    DBWP1View->setFocus();
}

void TForm_Header::Paragraph1Click()
{
    // The dialog starts from the paragraph at the cursor, even when the selection covers several
    // with different settings.
    const QTextBlockFormat current = DBWP1View->textCursor().blockFormat();
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ParagraphDialog"));
    dialog.setWindowTitle(QStringLiteral("Paragraph"));
    auto *fields = new QFormLayout(&dialog);
    auto *alignment = new QComboBox(&dialog);
    alignment->setObjectName(QStringLiteral("Alignment"));
    const std::pair<const char *, Qt::Alignment> alignments[] = {
        {"Left", Qt::AlignLeft}, {"Center", Qt::AlignHCenter}, {"Right", Qt::AlignRight}, {"Justify", Qt::AlignJustify}};
    for (const auto &[caption, flag] : alignments) {
        // The flag travels as an int beside its caption and is turned back into an alignment when
        // the dialog is accepted, so the order of the list can change freely.
        alignment->addItem(QString::fromLatin1(caption), QVariant::fromValue(int(flag)));
        if (current.alignment() & flag)
            alignment->setCurrentIndex(alignment->count() - 1);
    }
    fields->addRow(QStringLiteral("Alignment"), alignment);
    // The paragraph is edited in inches. The editor holds spacing in layout pixels and indents in
    // dots of the device it lays out for (the zoomed screen).
    const QPaintDevice *device = m_edited->documentLayout()->paintDevice();
    // Follows the zoom: half an inch is 48 dots on a layout of 96 dots per inch and 96 dots on one
    // of 192. Reading and writing must use the same figure, or opening and accepting the dialog
    // would move the text.
    const double indentDotsPerInch = device == nullptr ? LayoutPixelsPerInch : device->logicalDpiX();
    const auto addInches = [&](const char *name, const char *label, double units, double unitsPerInch) {
        auto *edit = new QDoubleSpinBox(&dialog);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDecimals(2);
        // Negative values are allowed because a hanging first line needs them: a left indent of
        // 0.50 in with a first line of -0.25 in starts that line at 0.25 in.
        edit->setRange(-MaximumPageInches, MaximumPageInches);
        edit->setSuffix(QStringLiteral(" in"));
        edit->setValue(units / unitsPerInch);
        fields->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    QDoubleSpinBox *left = addInches("IndentLeft", "Left indent", current.leftMargin(), indentDotsPerInch);
    QDoubleSpinBox *right = addInches("IndentRight", "Right indent", current.rightMargin(), indentDotsPerInch);
    QDoubleSpinBox *first = addInches("IndentFirst", "First line", current.textIndent(), indentDotsPerInch);
    QDoubleSpinBox *before = addInches("SpaceBefore", "Space before", current.topMargin(), LayoutPixelsPerInch);
    QDoubleSpinBox *after = addInches("SpaceAfter", "Space after", current.bottomMargin(), LayoutPixelsPerInch);
    addOkCancel(dialog, *fields);
    if (dialogs::showModal(dialog) == QDialog::Accepted) {
        QTextBlockFormat changed;
        changed.setAlignment(Qt::Alignment(alignment->currentData().toInt()));
        changed.setLeftMargin(left->value() * indentDotsPerInch);
        changed.setRightMargin(right->value() * indentDotsPerInch);
        changed.setTextIndent(first->value() * indentDotsPerInch);
        changed.setTopMargin(before->value() * LayoutPixelsPerInch);
        changed.setBottomMargin(after->value() * LayoutPixelsPerInch);
        QTextCursor cursor = DBWP1View->textCursor();
        // Merging keeps block properties the dialog does not show. The alignment, indents and
        // spacing go to each paragraph the selection touches, including those values the user left
        // as they were.
        cursor.mergeBlockFormat(changed);
        DBWP1View->setTextCursor(cursor);
    }
    DBWP1View->setFocus();
}

void TForm_Header::Borders1Click()
{
    const QTextCursor selection = DBWP1View->textCursor();
    // Taken from the paragraph in which the cursor stands; in a selection over several paragraphs
    // that is the end the user moved last.
    const richtext::ParagraphBorder current = richtext::paragraphBorder(selection.block());
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("BordersDialog"));
    dialog.setWindowTitle(QStringLiteral("Borders"));
    auto *fields = new QFormLayout(&dialog);
    // Pairs each box with the side it stands for, so that reading the boxes back needs no second
    // list in the same order.
    std::vector<std::pair<QCheckBox *, richtext::ParagraphSide>> sides;
    for (const auto &[name, caption, side] : {std::tuple{"BorderTop", "Top", richtext::ParagraphSide::Top},
             std::tuple{"BorderLeft", "Left", richtext::ParagraphSide::Left},
             std::tuple{"BorderBottom", "Bottom", richtext::ParagraphSide::Bottom},
             std::tuple{"BorderRight", "Right", richtext::ParagraphSide::Right}}) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), &dialog);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(current.sides.testFlag(side));
        fields->addRow(box);
        sides.emplace_back(box, side);
    }
    // Lines and their distance from the text in points, as word processors give them.
    const auto addPoints = [&](const char *name, const char *label, int twips, double largest) {
        auto *edit = new QDoubleSpinBox(&dialog);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDecimals(2);
        edit->setRange(0, largest);
        edit->setSingleStep(0.25);
        edit->setSuffix(QStringLiteral(" pt"));
        edit->setValue(twips / TwipsPerPoint);
        fields->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    // Without a side there is no line whose width could be shown, so 15 / 20 = 0.75 pt is offered
    // instead and a newly ticked side gets a visible line.
    QDoubleSpinBox *width =
        addPoints("BorderWidth", "Line width", current.sides ? current.widthTwips : DefaultBorderTwips, LargestBorderPoints);
    QDoubleSpinBox *space = addPoints("BorderSpace", "From text", current.spaceTwips, LargestBorderSpacePoints);
    addOkCancel(dialog, *fields);
    if (dialogs::showModal(dialog) == QDialog::Accepted) {
        richtext::ParagraphBorder chosen;
        for (const auto &[box, side] : sides) {
            if (box->isChecked())
                chosen.sides |= side;
        }
        // With no side ticked the border stays as it was constructed, whatever the number fields
        // say, and so takes the lines off the paragraphs. Otherwise points become whole twips:
        // 2.25 pt is 45, and 0.33 pt is 6.6 and becomes 7.
        if (chosen.sides) {
            chosen.widthTwips = static_cast<int>(std::lround(width->value() * TwipsPerPoint));
            chosen.spaceTwips = static_cast<int>(std::lround(space->value() * TwipsPerPoint));
        }
        // Without a selection start and end are the same position, and the one paragraph around it
        // is meant.
        setParagraphBorder(selection.selectionStart(), selection.selectionEnd(), chosen);
    }
    DBWP1View->setFocus();
}

// The frames around the paragraphs are made anew: the editor is shown the template again, with the
// cursor where it stood.
void TForm_Header::setParagraphBorder(int from, int to, const richtext::ParagraphBorder &border)
{
    // The positions count characters of the shown text, so DBWP1 must hold that text before they
    // are applied to it.
    DBWP1.setBody(*m_edited);
    // Taken after the typing has come in, so that the comparison below sees the effect of the
    // border alone.
    const std::string before = DBWP1.toRtf();
    const bool modified = m_edited->isModified();
    const int position = DBWP1.setParagraphBorder(from, to, border);
    showTemplate(WPValueEdit1->value());
    // Choosing the border a paragraph already has leaves a clean template clean, while earlier
    // unsaved edits stay marked.
    m_edited->setModified(modified || DBWP1.toRtf() != before);
    QTextCursor cursor = DBWP1View->textCursor();
    cursor.setPosition(std::min(position, m_edited->characterCount() - 1));
    DBWP1View->setTextCursor(cursor);
}

void TForm_Header::SB_InsertSymbolClick()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SymbolDialog"));
    dialog.setWindowTitle(QStringLiteral("Symbol"));
    auto *fields = new QFormLayout(&dialog);
    auto *symbols = new QTableWidget(SymbolRows, SymbolColumns, &dialog);
    symbols->setObjectName(QStringLiteral("Symbols"));
    symbols->horizontalHeader()->hide();
    symbols->verticalHeader()->hide();
    symbols->setEditTriggers(QAbstractItemView::NoEditTriggers);
    symbols->setSelectionMode(QAbstractItemView::SingleSelection);
    // The characters a template can hold: the printable ones of Windows-1252.
    for (int code = FirstSymbol; code < FirstSymbol + SymbolRows * SymbolColumns; ++code) {
        // The code is passed on as a single byte. From 0x80 up the char may be negative where char
        // is signed, but its bits, which are what the conversion reads, stay the same.
        const char byte = static_cast<char>(code);
        auto *item = new QTableWidgetItem(text::toQString(std::string_view(&byte, 1)));
        // Fills the grid row by row: code 65 is 33 places after the space, so it goes to row 33 /
        // 16 = 2 and column 33 % 16 = 1.
        symbols->setItem((code - FirstSymbol) / SymbolColumns, (code - FirstSymbol) % SymbolColumns, item);
    }
    // Gives Ok something to insert from the start: accepted without a choice, the dialog inserts
    // the first cell, a space.
    symbols->setCurrentCell(0, 0);
    fields->addRow(symbols);
    addOkCancel(dialog, *fields);
    connect(symbols, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
    if (dialogs::showModal(dialog) == QDialog::Accepted && symbols->currentItem() != nullptr)
        DBWP1View->textCursor().insertText(symbols->currentItem()->text());
    DBWP1View->setFocus();
}

void TForm_Header::SB_TablePrefsClick()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TableDialog"));
    dialog.setWindowTitle(QStringLiteral("Insert Table"));
    auto *fields = new QFormLayout(&dialog);
    const auto addCount = [&](const char *name, const char *label, int value) {
        auto *edit = new QSpinBox(&dialog);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setRange(1, MaximumTableCells);
        edit->setValue(value);
        fields->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    QSpinBox *rows = addCount("TableRows", "Rows", 2);
    QSpinBox *columns = addCount("TableColumns", "Columns", 2);
    addOkCancel(dialog, *fields);
    if (dialogs::showModal(dialog) == QDialog::Accepted) {
        QTextTableFormat format;
        format.setBorder(1);
        format.setCellPadding(2);
        // The constant serves here as a full hundred percent, the width of the text, and has
        // nothing to do with the zoom.
        format.setWidth(QTextLength(QTextLength::PercentageLength, FullSize));
        QTextCursor cursor = DBWP1View->textCursor();
        // Qt leaves this cursor at the beginning of the first cell, and handing it to the view
        // lets the user type there at once.
        cursor.insertTable(rows->value(), columns->value(), format);
        DBWP1View->setTextCursor(cursor);
    }
    DBWP1View->setFocus();
}

// Gives the editor the focus, reads the lock keys and sets the font from the user's preferences.
// It needs the editor and its loaded document, and showEvent does not call it for a form that only
// prints.
void TForm_Header::FormShow()
{
    if (DBWP1View->isEnabled())
        DBWP1View->setFocus();
    updateLockIndicators();
    // One character typed and taken back, as the original did to settle its writing attributes;
    // it is no edit of the template, which keeps its state. Qt drops a writing font that was set
    // before a deletion, so the user's font is set after the keystrokes.
    const bool modified = m_edited->isModified();
    // There may be no focus widget yet, for instance while the window is not active; the keys then
    // go to the editor itself.
    QWidget *focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : DBWP1View;
    for (const auto &[key, typed] :
        {std::pair{Qt::Key_F, QStringLiteral("f")}, std::pair{Qt::Key_Backspace, QString()}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        // sendEvent delivers at once, so both keystrokes are finished before the modified flag is
        // put back. Posted events would arrive later and mark the template as edited.
        QCoreApplication::sendEvent(focused, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(focused, &release);
    }
    m_edited->setModified(modified);
    DBWP1View->setFontFamily(text::toQString(core::GetUserPrefString("RFontName", "Arial")));
    DBWP1View->setFontPointSize(core::GetUserPrefInt("RFontSize", 10));
}

// Returns nothing when the text fits the cover, and otherwise the number of pages it takes there.
// Unsaved typing is measured too, because it is taken into DBWP1 first; the record itself is not
// changed.
std::optional<int> TForm_Header::pagesPastTheCover()
{
    DBWP1.setBody(*m_edited);
    // Measured on a copy, as the cover lays it out: the template keeps its own page.
    richtext::RichDocument onTheCover = richtext::RichDocument::fromRtf(DBWP1.toRtf(), origin());
    if (!layOutForCover(onTheCover).cut)
        return std::nullopt;
    return onTheCover.pageCount();
}

bool TForm_Header::FormCloseQuery()
{
    // Tested before anything else, since the measurement below needs the edited document and a
    // form that only prints has nothing to check.
    if (PrintOnly)
        return true;
    const std::optional<int> pages = pagesPastTheCover();
    if (!pages)
        return true;
    // The template's own page is not what is too tall: the cover gives its text an inch whatever
    // the page.
    showTitledInformation(text::fromQString(Label1->text()) + "\r\n\r\nOn the cover page your text takes "
        + std::to_string(*pages) + " pages of the one inch a header may take.");
    // Tells closeEvent to keep the form open, with the text still in the editor to be shortened.
    return false;
}

// Stores what is unsaved, posts and closes both tables, in that order, since a closed table can
// take no edits. When the user declines to replace an unread template, the post leaves Contents as
// it was and the edits end with the form, unlike in postAndEdit, where they stay.
void TForm_Header::FormClose()
{
    if (TemplateEditTable.isEditing()) {
        if (m_edited->isModified() && mayReplaceStoredTemplate(TemplateEditTable))
            DBWP1SaveData();
        raiseOnFailure(core::PostTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), "1");
        m_edited->setModified(false);
    }
    raiseOnFailure(core::CloseTableGuarded(&TemplateEditTable, core::GeneralDatabaseException), "2");
    raiseOnFailure(core::CloseTableGuarded(&ReportFieldTable, core::GeneralDatabaseException), "");
    // The checker lasts as long as the editing session; spellChecker would build a new one if it
    // were called again.
    m_spellChecker.reset();
}

void TForm_Header::PrintDocument()
{
    const Qt::CursorShape previous = core::ShowHourglass();
    // Puts the earlier cursor back from its destructor, so the hourglass also goes away when a
    // step below raises an error.
    struct Restore
    {
        Qt::CursorShape shape;
        ~Restore() { core::SetScreenCursor(shape); }
    } restore{previous};
    // Stores unsaved edits first, which also brings them into DBWP1, the source of the copy
    // printed below.
    postAndEdit("");
    // The merged template is a copy: the stored one keeps its fields whatever becomes of the run.
    m_printed = std::make_unique<richtext::RichDocument>(
        richtext::RichDocument::fromRtf(DBWP1.toRtf(), origin())
            .merged([this](const std::string &name,
                        const std::string &shown) { return DBWP1MailMergeGetText(name, shown); },
                Qt::black));
    // Comes after the merge, so that it works on paragraphs whose fields already hold their
    // values.
    MarkStarParagraphs(*m_printed);
    // The handler must be in place before the run starts, because drawing happens inside it. It
    // reads m_printed, which is therefore kept until the run has returned.
    DBReportSystem1->events.print = [this](report::Canvas &Report) { DBReportSystem1Print(Report); };
    DBReportSystem1->ExecuteForUser(core::CurrentUserName, core::CurrentUserID);
    m_printed.reset();
}

// Draws the merged copy when there is one and the template itself otherwise.
void TForm_Header::DBReportSystem1Print(report::Canvas &Report)
{
    const richtext::RichDocument &document = m_printed ? *m_printed : DBWP1;
    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        drawTemplatePage(Report, document, page);
        // A new page is asked for between pages and not after the last: three pages make two
        // breaks, and no blank sheet follows.
        if (page + 1 < pages)
            Report.newPage();
    }
}

void TForm_Header::showSpellPopup(const QPoint &point)
{
    // Called straight from eventFilter and not through runCommand, which takes commands without
    // arguments, so it has to catch platform errors itself.
    try {
        (void)spell::showSpellPopup(*DBWP1View, point, spellChecker());
    } catch (const platform::Error &error) {
        showTitledInformation(error.what());
    }
    // The editor saw the press that opened the menu, not its release.
    QMouseEvent release(QEvent::MouseButtonRelease, point, DBWP1View->viewport()->mapToGlobal(point), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(DBWP1View->viewport(), &release);
}

// The base class handles the event first. A form that only prints skips the editor's start, with
// its focus and its keystrokes.
void TForm_Header::showEvent(QShowEvent *event)
{
    TPlovexReportForm::showEvent(event);
    if (!PrintOnly)
        FormShow();
}

void TForm_Header::closeEvent(QCloseEvent *event)
{
    // Printing alone has no edits to check or store, so neither the one-inch check nor the closing
    // of the tables is run.
    if (PrintOnly) {
        TPlovexReportForm::closeEvent(event);
        return;
    }
    try {
        if (!FormCloseQuery()) {
            // An ignored close event leaves the window open, and the return keeps the base class
            // from accepting it after all.
            event->ignore();
            return;
        }
        // If this raises an error, the message is shown and control goes on to the base class
        // below, so the form closes even so.
        FormClose();
    } catch (const platform::Error &error) {
        showTitledInformation(error.what());
    }
    TPlovexReportForm::closeEvent(event);
}

void TForm_Header::keyPressEvent(QKeyEvent *event)
{
    // Esc ends the editor as its close box does, through the one-inch check and saving the edits:
    // taken as the dialog's cancel, it would drop them unasked.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    TPlovexReportForm::keyPressEvent(event);
}

bool TForm_Header::eventFilter(QObject *watched, QEvent *event)
{
    // The base watches the whole application, from before this form's members are made: the type
    // is tested first.
    if (event->type() == QEvent::KeyPress && watched == DBWP1View) {
        // The event type was tested above, which is what makes this cast valid.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl alone: Ctrl+Shift+B and the like are the editor's.
        if (key->modifiers() == Qt::ControlModifier && !DBWP1View->isReadOnly()
            && (key->key() == Qt::Key_B || key->key() == Qt::Key_I || key->key() == Qt::Key_U)) {
            QTextCharFormat format;
            // Each shortcut turns its style round from what holds at the cursor, with the same
            // limit for bold as the font dialog. Returning true afterwards stops the key from also
            // reaching the text edit.
            if (key->key() == Qt::Key_B)
                format.setFontWeight(DBWP1View->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
            else if (key->key() == Qt::Key_I)
                format.setFontItalic(!DBWP1View->fontItalic());
            else
                format.setFontUnderline(!DBWP1View->fontUnderline());
            DBWP1View->mergeCurrentCharFormat(format);
            return true;
        }
        // Tab is the template's own character: Ctrl+Tab and Ctrl+Shift+Tab leave the text for the
        // tool bars' buttons, or no command of theirs would be in a keyboard's reach.
        const Qt::KeyboardModifiers withoutShift = key->modifiers() & ~Qt::ShiftModifier;
        if (withoutShift == Qt::ControlModifier && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Qt usually reports Shift+Tab as Backtab, but it may also arrive as Tab with Shift
            // held. Both go backwards, and only a Tab without Shift goes forwards.
            focusNextPrevChild(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    }
    // A lock key still held down has no settled state, so the labels are read when it is let go.
    // The event is not consumed and still reaches the editor.
    if (event->type() == QEvent::KeyRelease && watched == DBWP1View)
        updateLockIndicators();
    // The view may not exist yet, and calling viewport() needs it, so the null test must stand
    // before that call. The key tests above only compare the pointer and can do without.
    if (event->type() == QEvent::Resize && DBWP1View != nullptr && watched == DBWP1View->viewport())
        updateRulers();
    if (event->type() == QEvent::MouseButtonPress && DBWP1View != nullptr && watched == DBWP1View->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The right button alone inserts a merge field, and with Ctrl it opens the spelling menu.
        // The press is consumed, so it does not move the cursor, and the field goes in where the
        // text cursor stood and not where the mouse points.
        if (mouse->button() == Qt::RightButton && !mouse->modifiers().testFlag(Qt::ControlModifier)) {
            runCommand(&TForm_Header::MergeFieldsBtnClick);
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            showSpellPopup(mouse->position().toPoint());
            return true;
        }
    }
    return TPlovexReportForm::eventFilter(watched, event);
}

} // namespace printing
