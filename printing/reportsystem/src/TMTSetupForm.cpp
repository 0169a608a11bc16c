/*
 * Lets the user choose where a report goes and with which printer options, and writes that choice
 * into the report system. FormShow has to run once ReportSystem is set and before the dialog is
 * shown: it fills the formats, offers the destinations and loads the defaults stored under
 * Section. A newly checked radio button leads to chooseDestination and a changed text to updateOk,
 * which between them decide what is enabled. OKBBClick then carries the choice over, stores it as
 * the next default and closes the dialog.
 */
#include "printing/TMTSetupForm.h"

#include "printing/ReportOutput.h"
#include "printing/TDBReportSystem.h"

#include <core/Misc_Funcs.h>
#include <dialogs/MessageBox.h>
#include <dialogs/ModalForms.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <text/Encoding.h>
#include <text/Errors.h>
#include <text/Strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <filesystem>

namespace printing {

namespace {

constexpr std::string_view OutputKey = "PrintDefault_Output";
constexpr std::string_view PdfFolderKey = "PrintDefault_PDFFile";
constexpr std::string_view OutFolderKey = "PrintDefault_OutFile";
constexpr std::string_view FormatIndexKey = "PrintDefault_OF_Index";
constexpr std::string_view OutFileNameKey = "PrintDefault_OutFileName";

// The stored destinations of PrintDefault_Output.
enum StoredOutput { Printer = 1, Preview = 2, Pdf = 3, File = 4, Queue = 5 };

// The report system's own format and the printer's own output come before the renderers.
constexpr int ReportFileFormat = 0;
constexpr int NativePrinterFormat = 1;
// A list index less this number is the place in m_formatRenderers: entry 2 is element 0, entry 4
// is element 2. Another fixed format before the renderers would have to raise it.
constexpr int FirstRendererFormat = 2;

// The PDF export is offered as a destination of its own, not as one format among the others.
constexpr std::array PdfRendererNames{"ADOBE ACROBAT (PDF)", "ADOBE PDF FILES", "ADOBE ACROBAT DOCUMENT (*.PDF)"};

// Only the name decides, so a renderer under any other name appears in the format list instead of
// behind the PDF button.
bool isPdfRenderer(const ReportRenderer &renderer)
{
    return std::any_of(PdfRendererNames.begin(), PdfRendererNames.end(),
        [&renderer](const char *name) { return text::SameText(renderer.name, name); });
}

// Both kinds of separator count on every platform, so a stored path ending in either one is
// recognised.
bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Everything up to and including the last separator.
std::string folderOf(std::string_view fileName)
{
    const std::size_t slash = fileName.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(fileName.substr(0, slash + 1));
}

// Together with folderOf this splits a path without loss: "C:\out\a.txt" gives "C:\out\" and
// "a.txt". A path ending in a separator has an empty name part.
std::string namePartOf(std::string_view fileName)
{
    return std::string(fileName.substr(folderOf(fileName).size()));
}

// The extension is what follows the last "." of the name part; a name without one gets it added.
std::string changeExtension(std::string_view fileName, std::string_view extension)
{
    const std::string name = namePartOf(fileName);
    const std::size_t dot = name.rfind('.');
    // Counts the characters to keep: the folder plus the name up to its last dot, or all of it.
    // Looking for the dot in the name only leaves dots in folders alone: "C:\v1.2\list" has 12
    // characters, 4 of them the name without a dot, so 12 are kept and ".PDF" is added. "a.b.txt"
    // keeps "a.b".
    const std::size_t keep = fileName.size() - name.size() + (dot == std::string::npos ? name.size() : dot);
    return std::string(fileName.substr(0, keep)) + std::string(extension);
}

// Checked on every key stroke, before the text need fit Windows-1252.
bool holdsFileName(const QLineEdit *edit)
{
    const QString name = edit->text().trimmed();
    // Without a separator both searches give -1, so slash + 1 is 0 and any non-empty name passes.
    // For "out/" slash is 3, and 4 < 4 fails, as nothing follows the folder.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')));
    return !name.isEmpty() && slash + 1 < name.size();
}

std::string cp1252(const QLineEdit *edit)
{
    return text::fromQString(edit->text());
}

// A folder of this machine stands in for the other platform's "C:\".
std::string defaultOutputFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The closing separator makes this a folder without a file name, so holdsFileName keeps OK off
    // until the user adds one.
    return text::fromQString(documents) + "/";
}

template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton *browseButton(const char *name, QWidget *parent)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(QStringLiteral("..."));
    return button;
}

QPushButton *pushButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = named(new QPushButton(caption, parent), name);
    // Keeps Enter with the default button, OKBB, even while Cancel or Setup has the focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TMTSetupForm::TMTSetupForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MTSetupForm"));
    setWindowTitle(QStringLiteral("Report Setup"));

    m_destinationGroup = named(new QGroupBox(QStringLiteral("Report Destination"), this), "DestinationGroup");
    // The five radio buttons share the group box as their parent, which is what makes Qt keep them
    // exclusive. One placed elsewhere could be checked beside the others.
    PrinterRB = named(new QRadioButton(QStringLiteral("&Printer"), m_destinationGroup), "PrinterRB");
    PreviewRB = named(new QRadioButton(QStringLiteral("Pre&view"), m_destinationGroup), "PreviewRB");
    FileRB = named(new QRadioButton(QStringLiteral("&Queue"), m_destinationGroup), "FileRB");
    FileNameED = named(new QLineEdit(m_destinationGroup), "FileNameED");
    RB_PDF = named(new QRadioButton(QStringLiteral("PDF"), m_destinationGroup), "RB_PDF");
    Edit_PDF = named(new QLineEdit(m_destinationGroup), "Edit_PDF");
    SB_PDF = browseButton("SB_PDF", m_destinationGroup);
    RadioButton1 = named(new QRadioButton(QStringLiteral("&File"), m_destinationGroup), "RadioButton1");
    editFileName = named(new QLineEdit(m_destinationGroup), "editFileName");
    SpeedButton1 = browseButton("SpeedButton1", m_destinationGroup);
    cboxFormat = named(new QComboBox(m_destinationGroup), "cboxFormat");
    auto *formatLabel = new QLabel(QStringLiteral("Format:"), m_destinationGroup);
    formatLabel->setBuddy(cboxFormat);

    auto *destinations = new QGridLayout(m_destinationGroup);
    destinations->addWidget(PrinterRB, 0, 0);
    destinations->addWidget(PreviewRB, 1, 0);
    destinations->addWidget(FileRB, 2, 0);
    destinations->addWidget(FileNameED, 2, 1);
    destinations->addWidget(RB_PDF, 3, 0);
    destinations->addWidget(Edit_PDF, 3, 1);
    destinations->addWidget(SB_PDF, 3, 2);
    destinations->addWidget(RadioButton1, 4, 0);
    destinations->addWidget(editFileName, 4, 1);
    destinations->addWidget(SpeedButton1, 4, 2);
    destinations->addWidget(formatLabel, 5, 0);
    destinations->addWidget(cboxFormat, 5, 1);

    auto *printerGroup = named(new QGroupBox(QStringLiteral("Selected Printer"), this), "PrinterGroup");
    PrinterLabel = named(new QLabel(printerGroup), "PrinterLabel");
    (new QVBoxLayout(printerGroup))->addWidget(PrinterLabel);

    m_optionsGroup = named(new QGroupBox(QStringLiteral("Options"), this), "OptionsGroup");
    CopiesED = named(new QLineEdit(m_optionsGroup), "CopiesED");
    auto *copiesLabel = new QLabel(QStringLiteral("&Copies"), m_optionsGroup);
    copiesLabel->setBuddy(CopiesED);
    CollateCK = named(new QCheckBox(QStringLiteral("C&ollate"), m_optionsGroup), "CollateCK");
    DuplexCK = named(new QCheckBox(QStringLiteral("&Duplex"), m_optionsGroup), "DuplexCK");
    auto *options = new QHBoxLayout(m_optionsGroup);
    options->addWidget(copiesLabel);
    options->addWidget(CopiesED);
    options->addWidget(CollateCK);
    options->addWidget(DuplexCK);

    OKBB = pushButton("OKBB", QStringLiteral("   OK   "), this);
    OKBB->setDefault(true);
    CancelBB = pushButton("CancelBB", QStringLiteral("Cancel"), this);
    SetupBB = pushButton("SetupBB", QStringLiteral("&Setup"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBB);
    buttons->addWidget(CancelBB);
    buttons->addWidget(SetupBB);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_destinationGroup);
    layout->addWidget(printerGroup);
    layout->addWidget(m_optionsGroup);
    layout->addLayout(buttons);

    // One dialog serves both browse buttons, so it keeps its folder from one use to the next.
    SaveDialog = named(new QFileDialog(this), "SaveDialog");
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setNameFilter(QStringLiteral("All Files (*.*)"));

    // Stays hidden until FormShow has filled in the formats and the allowed destinations.
    m_destinationGroup->hide();
    FileNameED->setEnabled(false);
    RB_PDF->setEnabled(false);
    Edit_PDF->setEnabled(false);
    SB_PDF->setEnabled(false);
    cboxFormat->setCurrentIndex(0);

    // A change of choice toggles two buttons, one off and one on. Reacting only to the one that
    // goes on gives a single update per change, made when the new choice is already in place.
    for (QRadioButton *choice : {PrinterRB, PreviewRB, FileRB, RB_PDF, RadioButton1}) {
        connect(choice, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                chooseDestination();
        });
    }
    for (QLineEdit *edit : {FileNameED, Edit_PDF, editFileName})
        connect(edit, &QLineEdit::textChanged, this, &TMTSetupForm::updateOk);
    connect(OKBB, &QPushButton::clicked, this, &TMTSetupForm::OKBBClick);
    connect(CancelBB, &QPushButton::clicked, this, &QDialog::reject);
    connect(SetupBB, &QPushButton::clicked, this, &TMTSetupForm::SetupBBClick);
    connect(SB_PDF, &QToolButton::clicked, this, &TMTSetupForm::SB_PDFClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TMTSetupForm::SpeedButton1Click);
}

TMTSetupForm::~TMTSetupForm() = default;

void TMTSetupForm::FormShow()
{
    assert(ReportSystem != nullptr);
    const SetupOptions allowed = ReportSystem->allowedSetups;
    const bool printers = ReportSystem->printerDevice().hasPrinters();
    // Must come before readPrintDefaults: it sets the number of formats and whether the PDF button
    // is enabled, and the stored defaults are checked against both.
    FillOutputFormats();
    ShowSelectedPrinter();
    m_destinationGroup->show();
    if (printers) {
        PrinterRB->setEnabled(allowed.testFlag(SetupOption::AllowPrinter));
        PreviewRB->setEnabled(allowed.testFlag(SetupOption::AllowPreview));
        FileRB->setEnabled(allowed.testFlag(SetupOption::AllowFile));
        switch (ReportSystem->defaultDestination) {
        case ReportDestination::Preview:
            PreviewRB->setChecked(true);
            break;
        case ReportDestination::Printer:
            PrinterRB->setChecked(true);
            break;
        // As a default, File selects the queue button. The ordinary file choice is reached through
        // a stored default or by the user.
        case ReportDestination::File:
            FileRB->setChecked(true);
            break;
        }
    } else {
        // Without a printer neither printing nor the queue is offered, and the preview is selected
        // if allowed. The PDF and file buttons are left as they are.
        PrinterRB->setEnabled(false);
        FileRB->setEnabled(false);
        if (allowed.testFlag(SetupOption::AllowPreview))
            PreviewRB->setChecked(true);
        else
            PreviewRB->setEnabled(false);
    }
    CopiesED->setText(QString::number(ReportSystem->systemPrinter.copies));
    CollateCK->setChecked(ReportSystem->systemPrinter.collate);
    DuplexCK->setChecked(ReportSystem->systemPrinter.duplex != Duplex::Simplex);
    // Runs after the run's own default has been selected, so a stored destination wins over it if
    // its button is enabled.
    readPrintDefaults();
    // Called directly because a button that was already checked sends no toggled signal, and
    // without any checked button there is none either; the inputs and OK would then keep an
    // outdated state.
    chooseDestination();
}

void TMTSetupForm::FillOutputFormats()
{
    // List and pointers are emptied together, so a second call does not double the entries or
    // shift them against each other.
    cboxFormat->clear();
    m_formatRenderers.clear();
    m_pdfRenderer = nullptr;
    cboxFormat->addItem(QStringLiteral("Plovex Format (QXP)"));
    cboxFormat->addItem(QStringLiteral("Native Printer Output (PRN)"));
    for (const ReportRenderer *renderer : RegisteredRenderers()) {
        if (!renderer->active)
            continue;
        // The PDF renderer is kept aside for its own radio button. If several active ones match,
        // the last is used.
        if (isPdfRenderer(*renderer)) {
            m_pdfRenderer = renderer;
            continue;
        }
        // Entry and pointer are added in pairs; applyFileChoice finds the renderer by the position
        // of the entry.
        cboxFormat->addItem(text::toQString(renderer->name));
        m_formatRenderers.push_back(renderer);
    }
    RB_PDF->setEnabled(m_pdfRenderer != nullptr);
    cboxFormat->setCurrentIndex(ReportFileFormat);
}

void TMTSetupForm::ShowSelectedPrinter()
{
    PrinterDevice &device = ReportSystem->printerDevice();
    if (device.hasPrinters())
        PrinterLabel->setText(text::toQString(device.deviceName() + " on " + device.port()));
    else
        PrinterLabel->setText(QStringLiteral("No printers installed!"));
}

void TMTSetupForm::readPrintDefaults()
{
    const files::IniFile defaults(ReportSystem->printDefaultsFile());
    // The queue's job name comes from the run, while the other texts are read from the defaults
    // file.
    FileNameED->setText(text::toQString(DefaultJobName));
    // writePrintDefaults stores a folder under this key, so the user still has to add a file name
    // before OK turns on.
    Edit_PDF->setText(text::toQString(defaults.ReadString(Section, PdfFolderKey, "")));
    std::string fileName = defaults.ReadString(Section, OutFolderKey, "");
    if (fileName.empty()) {
        fileName = defaultOutputFolder();
    } else {
        // Closes the stored folder before the name is added: "C:\out" and "a.txt" become
        // "C:\out\a.txt".
        if (!isSeparator(fileName.back()))
            fileName += '\\';
        fileName += defaults.ReadString(Section, OutFileNameKey, "");
    }
    editFileName->setText(text::toQString(fileName));
    const int format = defaults.ReadInteger(Section, FormatIndexKey, ReportFileFormat);
    // A stored format the list no longer has falls back to the first: the dialog needs a format.
    cboxFormat->setCurrentIndex(format >= 0 && format < cboxFormat->count() ? format : ReportFileFormat);
    applyDefaultOutput(defaults.ReadInteger(Section, OutputKey, 0));
}

// Selects the button for a stored number from 1 to 5. Any other number, such as the 0 read when
// nothing is stored, leaves the present choice alone.
void TMTSetupForm::applyDefaultOutput(int output)
{
    QRadioButton *choice = nullptr;
    switch (output) {
    case Printer:
        choice = PrinterRB;
        break;
    case Preview:
        choice = PreviewRB;
        break;
    case Pdf:
        choice = RB_PDF;
        break;
    case File:
        choice = RadioButton1;
        break;
    case Queue:
        choice = FileRB;
        break;
    default:
        return;
    }
    // A stored choice this run does not offer (no printer, no PDF export) keeps the offered one.
    if (!choice->isEnabled())
        return;
    choice->setChecked(true);
    // Checking the button has already run chooseDestination through its signal, so the edit is
    // enabled by now; a disabled one could not take the focus.
    if (choice == RadioButton1)
        editFileName->setFocus();
}

// Enables just the inputs that belong to the checked destination. The printer options need three
// things at once: the printer as destination, an installed printer and the permission of this run.
void TMTSetupForm::chooseDestination()
{
    const bool queue = FileRB->isChecked();
    const bool pdf = RB_PDF->isChecked();
    const bool file = RadioButton1->isChecked();
    FileNameED->setEnabled(queue);
    Edit_PDF->setEnabled(pdf);
    SB_PDF->setEnabled(pdf);
    editFileName->setEnabled(file);
    SpeedButton1->setEnabled(file);
    cboxFormat->setEnabled(file);

    // A button can be toggled before ReportSystem is set. Nothing is allowed then, and the printer
    // is not asked.
    const SetupOptions allowed = ReportSystem ? ReportSystem->allowedSetups : SetupOptions();
    const bool printerOptions = PrinterRB->isChecked() && ReportSystem && ReportSystem->printerDevice().hasPrinters();
    SetupBB->setEnabled(printerOptions && allowed.testFlag(SetupOption::AllowPrinterSetup));
    CopiesED->setEnabled(printerOptions && allowed.testFlag(SetupOption::AllowCopies));
    CollateCK->setEnabled(printerOptions && allowed.testFlag(SetupOption::AllowCollate));
    DuplexCK->setEnabled(printerOptions && allowed.testFlag(SetupOption::AllowDuplex));
    // Each destination has its own condition for OK, so a change of choice must check it again
    // even though no text has changed.
    updateOk();
}

// The queue takes any job name that is not blank, while PDF and file need a name behind the last
// separator: "C:\out\" keeps OK off and "C:\out\a" turns it on. With no button checked OK is off.
void TMTSetupForm::updateOk()
{
    if (FileRB->isChecked())
        OKBB->setEnabled(!FileNameED->text().trimmed().isEmpty());
    else if (RB_PDF->isChecked())
        OKBB->setEnabled(holdsFileName(Edit_PDF));
    else if (RadioButton1->isChecked())
        OKBB->setEnabled(holdsFileName(editFileName));
    else
        OKBB->setEnabled(PrinterRB->isChecked() || PreviewRB->isChecked());
}

void TMTSetupForm::OKBBClick()
{
    // A slot: a failure is shown here and the dialog stays open.
    try {
        TDBReportSystem &system = *ReportSystem;
        StoredOutput output = Printer;
        if (PrinterRB->isChecked()) {
            system.destination = ReportDestination::Printer;
            system.outputFileName.clear();
        } else if (PreviewRB->isChecked()) {
            output = Preview;
            system.destination = ReportDestination::Preview;
            system.outputFileName.clear();
        } else if (FileRB->isChecked()) {
            output = Queue;
            // The queue goes out as a File destination, and this flag, read through queueChosen(),
            // makes the run store the report instead of writing a file. outputFileName then
            // carries the job name rather than a path.
            m_queueChosen = true;
            system.destination = ReportDestination::File;
            system.outputFileName = files::toPath(text::Trim(cp1252(FileNameED)));
            system.nativeOutput = false;
            system.renderObject = nullptr;
        } else if (RB_PDF->isChecked()) {
            output = Pdf;
            // False means that the user declined to overwrite. The dialog stays open, and the
            // report system's fields are untouched at that point.
            if (!applyPdfChoice())
                return;
        } else if (RadioButton1->isChecked()) {
            output = File;
            if (!applyFileChoice())
                return;
        } else {
            return;
        }
        applyPrinterOptions();
        // Needs outputFileName, which the branches above have set. accept comes last, so a
        // platform::Error while writing is shown and leaves the dialog open for another try.
        writePrintDefaults(output);
        accept();
    } catch (const platform::Error &error) {
        dialogs::showMessage(dialogs::Style::Error, "Error", error.what(), dialogs::Buttons::Ok, dialogs::Button::Ok);
    }
}

// A name that does not exist yet passes without a question; for an existing one any answer other
// than Yes counts as a refusal.
bool TMTSetupForm::confirmOverwrite(const std::string &fileName) const
{
    if (!std::filesystem::exists(files::toPath(fileName)))
        return true;
    return dialogs::showMessage(dialogs::Style::Confirmation, "Confirm",
               "File " + fileName + "  exists,\r\nDo you want to overwrite the file?", dialogs::Buttons::YesNo,
               dialogs::Button::Yes)
        == dialogs::Button::Yes;
}

bool TMTSetupForm::applyPdfChoice()
{
    // An extension typed by the user is replaced, "list.txt" becoming "list.PDF", before the
    // overwrite question, which thus asks about the file that will really be written.
    const std::string fileName = changeExtension(text::Trim(cp1252(Edit_PDF)), ".PDF");
    if (!confirmOverwrite(fileName))
        return false;
    TDBReportSystem &system = *ReportSystem;
    system.destination = ReportDestination::File;
    system.outputFileName = files::toPath(fileName);
    system.nativeOutput = false;
    system.renderObject = m_pdfRenderer;
    return true;
}

// The format decides what happens to the extension: a report file ends up with ".QXP" in place of
// any other, printer output gets ".PRN" only if the name has no dot, and the name for a renderer
// is taken as typed. So "list.txt" becomes "list.QXP" in the first case and stays "list.txt" in
// the others.
bool TMTSetupForm::applyFileChoice()
{
    std::string fileName = text::Trim(cp1252(editFileName));
    const int format = cboxFormat->currentIndex();
    TDBReportSystem &system = *ReportSystem;
    if (format == ReportFileFormat) {
        fileName = changeExtension(fileName, ".QXP");
        if (!confirmOverwrite(fileName))
            return false;
        system.nativeOutput = false;
        system.renderObject = nullptr;
    } else if (format == NativePrinterFormat) {
        // Looks at the name part only, so a dot in a folder name does not keep the extension from
        // being added.
        if (namePartOf(fileName).find('.') == std::string::npos)
            fileName += ".PRN";
        system.nativeOutput = true;
        system.renderObject = nullptr;
    } else {
        // Native output has to be off here, because printToFile looks at it before the renderer.
        system.nativeOutput = false;
        system.renderObject = m_formatRenderers.at(static_cast<std::size_t>(format - FirstRendererFormat));
    }
    system.destination = ReportDestination::File;
    system.outputFileName = files::toPath(fileName);
    return true;
}

// Changes only the options this run allows and leaves the rest of the printer settings as they
// were.
void TMTSetupForm::applyPrinterOptions()
{
    PrinterSettings &printer = ReportSystem->systemPrinter;
    const SetupOptions allowed = ReportSystem->allowedSetups;
    const bool queue = FileRB->isChecked();
    if (allowed.testFlag(SetupOption::AllowCopies)) {
        bool valid = false;
        // Text that is no number, or a number below 1, leaves the earlier count in place: "abc"
        // and "0" change nothing.
        const int copies = CopiesED->text().trimmed().toInt(&valid);
        // The queue sets the count to zero whatever the edit says; printOnPrinter raises it to one
        // when it meets it later.
        if (queue)
            printer.copies = 0;
        else if (valid && copies > 0)
            printer.copies = copies;
    }
    if (allowed.testFlag(SetupOption::AllowCollate))
        printer.collate = !queue && CollateCK->isChecked();
    if (allowed.testFlag(SetupOption::AllowDuplex)) {
        // The box only knows on and off. Ticked, it turns one-sided into Vertical but keeps a
        // Horizontal already set, which would otherwise be lost on each OK.
        if (!DuplexCK->isChecked())
            printer.duplex = Duplex::Simplex;
        else if (printer.duplex == Duplex::Simplex)
            printer.duplex = Duplex::Vertical;
    }
}

// The destination is stored on each call, but a folder only for the choice it belongs to, so the
// PDF and file choices remember theirs separately. folderOf drops the file name: "out/a.PDF"
// leaves "out/".
void TMTSetupForm::writePrintDefaults(int output)
{
    files::IniFile defaults(ReportSystem->printDefaultsFile());
    defaults.WriteInteger(Section, OutputKey, output);
    if (RB_PDF->isChecked())
        defaults.WriteString(Section, PdfFolderKey, folderOf(files::fromPath(ReportSystem->outputFileName)));
    if (RadioButton1->isChecked()) {
        defaults.WriteString(Section, OutFolderKey, folderOf(files::fromPath(ReportSystem->outputFileName)));
        defaults.WriteInteger(Section, FormatIndexKey, cboxFormat->currentIndex());
    }
}

void TMTSetupForm::SetupBBClick()
{
    // The result is not needed: the device reads its printer again after a cancel as well, so the
    // label is refreshed either way.
    ReportSystem->printerDevice().runPrinterSetup(this);
    ShowSelectedPrinter();
}

void TMTSetupForm::SB_PDFClick()
{
    browse(Edit_PDF);
}

void TMTSetupForm::SpeedButton1Click()
{
    browse(editFileName);
}

// Opens the shared dialog in the folder typed so far and puts the chosen file into the edit. After
// a cancel the text stays as it was.
void TMTSetupForm::browse(QLineEdit *edit)
{
    QString folder = edit->text().trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Cuts off the file name: "C:/out/a.txt" becomes "C:/out/". Without a slash lastIndexOf gives
    // -1, so nothing remains and the dialog keeps its present folder. The backslashes had to be
    // turned first for this search to find them.
    folder.truncate(folder.lastIndexOf(QLatin1Char('/')) + 1);
    if (!folder.isEmpty())
        SaveDialog->setDirectory(folder);
    // Setting the text sends textChanged, so updateOk follows without a call here.
    if (dialogs::showModal(*SaveDialog) == QDialog::Accepted && !SaveDialog->selectedFiles().isEmpty())
        edit->setText(SaveDialog->selectedFiles().front());
}

} // namespace printing
