/*
 * Finishes a flood report export from the two working files, ini text and PDF, in the XML_Output
 * folder below the claims database. FormShow loads the attachment types and the claim's fields;
 * the export button then checks the choice and the ini text, renames the PDF after the claim, and
 * only then turns to the XML, plain or passed through the encryption library. saveReport parses a
 * template, lets FillReportElements append the data and saves the result under the new name. The
 * status label is shared state: saveReport reports its progress there and ExportXml quotes it in
 * the error box.
 */
#include "floodexport/TNXE_info.h"

#include "floodexport/ReportElements.h"

#include <core/ClaimTables.h>
#include <core/Misc_Funcs.h>
#include <db/Dataset.h>
#include <dialogs/MessageBox.h>
#include <files/IniFile.h>
#include <files/Paths.h>
#include <plugins/Library.h>
#include <text/DateTime.h>
#include <text/Encoding.h>
#include <text/Format.h>
#include <text/Strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <libxml/parser.h>

#include <algorithm>
#include <optional>
#include <system_error>

namespace floodexport {
namespace {

namespace fs = std::filesystem;

// The modal results the print screen's dialogs close with.
constexpr int ModalResultCancel = 2;
constexpr int ModalResultYes = 6;

// Includes the dot and both slashes, so a claim number can bring neither an extension nor a
// subfolder into the file name.
constexpr std::string_view FileNameUnsafe = " !\"#%&'()*+-./:;<=>?[\\]^`|";
constexpr const char *WorkingIniName = "XMLworking.ini";
constexpr const char *WorkingPdfName = "XMLworking.pdf";

extern "C" {
using EncryptFunction = std::int32_t(const char *);
}

void showBox(dialogs::Style style, const std::string &text)
{
    const char *caption = style == dialogs::Style::Error ? "Error"
        : style == dialogs::Style::Warning               ? "Warning"
                                                         : "Information";
    dialogs::showMessage(style, caption, text, dialogs::Buttons::Ok, dialogs::Button::Ok);
}

// The error_code overload does not throw, and a missing file is no error to it; callers get no
// sign when a removal fails.
void removeQuietly(const fs::path &file)
{
    std::error_code ignored;
    fs::remove(file, ignored);
}

std::string claimTextOr(std::string_view column, std::string_view fallback)
{
    const std::string value = core::ClaimTable->fieldByName(column).asString();
    return value.empty() ? std::string(fallback) : value;
}

struct DocFree
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};

// Restores the screen cursor on every way out.
class Hourglass
{
public:
    Hourglass() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors, so each set needs exactly one restore; a copy would restore
    // twice.
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

const char *const NotCompletedMessage =
    "You did not Process the \"%R\" Form\r\nWizard, NFIP requires all \"%R\" Form data to be\r\nproperly "
    "completed. Return to the Claim Enclosure Tree -> Forms Section\r\nand use the Form Wizard to properly fill "
    "out the NFIP data.";

std::string replaceAll(std::string text, std::string_view mark, std::string_view value)
{
    // The search goes on behind the inserted value, so a value that contains the mark is not
    // replaced again. The mark must not be empty: it would match everywhere and the loop would not
    // end.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

std::string notIncludedMessage(const std::string &key, const std::string &missing)
{
    const std::string tail =
        "You did not include the \"%N\"\r\nin the XML Printout, you MUST include the \r\n\"%N\" in "
        "the Master Print Screen, \r\n\"Selected Print Items\" Section.";
    if (key == "PRE")
        return replaceAll("On an \"NFIP Preliminary Report Upload\" you must include a\r\n\"NFIP Preliminary Report "
                          "Form\" and at least 2 photos.\r\n\r\n"
                + tail,
            "%N", missing);
    return replaceAll("You did not include a \"%N\"\r\nin the XML Printout, you MUST include the \r\n\"%N\" in the "
                      "Master Print Screen, \r\n\"Selected Print Items\" Section.",
        "%N", missing);
}

} // namespace

// Builds the widgets only; claim data and attachment types come with FormShow. ProgramFolder asks
// Qt for the program's folder when an application object exists, and stays empty otherwise.
TNXE_info::TNXE_info(QWidget *parent)
    : core::TPlovexTouchForm(parent)
    , ProgramFolder(
          QCoreApplication::instance() ? fs::path(QCoreApplication::applicationDirPath().toStdString()) : fs::path())
{
    setObjectName(QStringLiteral("NXE_info"));
    setWindowTitle(QStringLiteral("XML Exporter Information"));
    // No border icons: the dialog closes only through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Arial")));
    auto *layout = new QGridLayout(this);
    const auto addRow = [this, layout](const char *labelName, const char *caption, QWidget *field) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setObjectName(QString::fromLatin1(labelName));
        // Saved before adding: the label makes the grid grow, and a second rowCount() would put
        // the field one row lower.
        const int row = layout->rowCount();
        layout->addWidget(label, row, 0);
        layout->addWidget(field, row, 1);
    };
    const auto makeEdit = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        return edit;
    };
    Edit1 = makeEdit("Edit1");
    Edit2 = makeEdit("Edit2");
    Edit3 = makeEdit("Edit3");
    Edit4 = makeEdit("Edit4");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    addRow("Label2a", "Date:", Edit1);
    addRow("Label1", "Our File #:", Edit2);
    addRow("Label7", "Policy Number:", Edit3);
    addRow("Label3", "Insured Name:", Edit4);
    addRow("Label6", "Attachment Type:", ComboBox1);
    CheckBox1 = new QCheckBox(QStringLiteral("Encrypt XML Data"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    layout->addWidget(CheckBox1, layout->rowCount(), 1);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont statusFont = Label2->font();
    statusFont.setPointSize(statusFont.pointSize() + 4);
    Label2->setFont(statusFont);
    layout->addWidget(Label2, layout->rowCount(), 0, 1, 2);
    BitBtn2 = new QPushButton(QStringLiteral("XML Export"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    const int buttons = layout->rowCount();
    layout->addWidget(BitBtn2, buttons, 0);
    layout->addWidget(BitBtn3, buttons, 1);
    // The names do not pair up: BitBtn2 is the export button and runs BitBtn1Click.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    FormCreate();
}

TNXE_info::~TNXE_info()
{
    FormDestroy();
}

void TNXE_info::FormCreate()
{
    AttachmentTypeList.clear();
}

void TNXE_info::FormDestroy()
{
    AttachmentTypeList.clear();
}

// Each show event loads everything afresh, which is why FormShow empties its lists first; a choice
// made earlier in the box is lost.
void TNXE_info::showEvent(QShowEvent *event)
{
    core::TPlovexTouchForm::showEvent(event);
    FormShow();
}

void TNXE_info::keyPressEvent(QKeyEvent *event)
{
    // Esc is the Cancel button's key, with its question.
    if (event->key() == Qt::Key_Escape) {
        BitBtn3Click();
        // Without this return the key would reach the Qt dialog's own Esc handling, which closes
        // without asking and would leave the working files behind.
        return;
    }
    core::TPlovexTouchForm::keyPressEvent(event);
}

fs::path TNXE_info::databaseFolder() const
{
    return files::toPath(core::GetAliasPath(core::ClaimsDatabaseAlias));
}

fs::path TNXE_info::outputFolder() const
{
    return databaseFolder() / "XML_Output";
}

void TNXE_info::FormShow()
{
    const files::IniFile types(files::resolvePath(databaseFolder(), "XML_Types.dat"));
    AttachmentTypeList = types.ReadSectionValues("Globals");
    ComboBox1->clear();
    m_listedLines.clear();
    for (std::size_t line = 0; line < AttachmentTypeList.size(); ++line) {
        const std::string &entry = AttachmentTypeList[line];
        const std::size_t equals = entry.find('=');
        const std::string caption = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
        if (caption.empty())
            continue;
        ComboBox1->addItem(text::toQString(caption));
        m_listedLines.push_back(line);
    }
    // The match ignores case. Without such a caption findText gives -1, which leaves nothing
    // selected, and BitBtn1Click then asks for a choice.
    ComboBox1->setCurrentIndex(ComboBox1->findText(QStringLiteral("Other"), Qt::MatchFixedString));
    Edit1->setText(text::toQString(text::DateToStr(text::Date())));
    Edit2->setText(text::toQString(claimTextOr("ClaimNumber", "NoUserClaimNumber")));
    Edit3->setText(text::toQString(claimTextOr("PolicyNumber", "NoPolicyNumber")));
    Edit4->setText(text::toQString(claimTextOr("Primary Ins Last Name", "NoPrimaryInsured")));
}

// Replaces byte for byte, so the length stays the same and different numbers can meet in one name:
// "A-1" and "A.1" both give "A_1".
std::string TNXE_info::SanitizeFileName(std::string_view text)
{
    std::string name(text);
    for (char &c : name)
        if (FileNameUnsafe.find(c) != std::string_view::npos)
            c = '_';
    return name;
}

// Needs a selected item: an index of -1 would reach far outside m_listedLines, so BitBtn1Click
// checks first. The line "PRE=Preliminary" gives "PRE".
std::string TNXE_info::selectedKey() const
{
    const std::string &line = AttachmentTypeList[m_listedLines[static_cast<std::size_t>(ComboBox1->currentIndex())]];
    return line.substr(0, line.find('='));
}

void TNXE_info::setStatus(const std::string &text)
{
    Label2->setText(text::toQString(text));
    // Seen while the export keeps the dialog busy.
    Label2->repaint();
}

// The order matters: no file is touched until the choice and the ini text have passed, and the PDF
// is renamed before any XML is written. The early returns differ: a wrong choice or a failed
// rename leaves the dialog open, while incomplete data closes it as cancelled.
void TNXE_info::BitBtn1Click()
{
    if (ComboBox1->currentIndex() < 0) {
        showBox(dialogs::Style::Error, "You must select an Attachment type.");
        return;
    }
    Hourglass hourglass;
    const std::string key = selectedKey();
    if (key != "PRE" && key != "FINAL") {
        // Only the two reports have a layout: another type would close as if exported.
        showBox(dialogs::Style::Information, "Only the preliminary and the final report export as XML.");
        return;
    }
    // Claim number "24-0015" gives the base name "24_0015_Prelim"; the extensions are added to
    // copies of it, since concat changes its path in place.
    const std::string fileNumber = SanitizeFileName(text::fromQString(Edit2->text()));
    const fs::path base = outputFolder() / files::toPath(fileNumber + (key == "PRE" ? "_Prelim" : "_Final"));
    if (!workingDataReady(key)) {
        done(ModalResultCancel);
        return;
    }
    if (!moveReportPdf(fs::path(base).concat(".PDF")))
        return;
    writeXml(key, base);
    removeQuietly(outputFolder() / WorkingIniName);
    done(ModalResultYes);
}

bool TNXE_info::workingDataReady(const std::string &key)
{
    const fs::path iniPath = outputFolder() / WorkingIniName;
    const files::IniFile ini(iniPath);
    const std::vector<std::string> sections = fs::exists(iniPath) ? ini.ReadSections() : std::vector<std::string>();
    const auto has = [&sections](const char *name) {
        return std::find(sections.begin(), sections.end(), name) != sections.end();
    };
    if (key == "PRE" && !(has("NFIPPRELIM") && has("PHOTOSHEET"))) {
        // With both sections missing, the message names the photo sheets only; the report form is
        // named once the photos are there.
        showBox(dialogs::Style::Warning,
            notIncludedMessage(key, has("PHOTOSHEET") ? "NFIP Preliminary Report Form" : "Photo Sheets"));
        return false;
    }
    if (key == "FINAL" && !has("NFIPFINAL")) {
        showBox(dialogs::Style::Warning, notIncludedMessage(key, "NFIP Final Report Form"));
        return false;
    }
    const char *section = key == "PRE" ? "NFIPPRELIM" : "NFIPFINAL";
    const std::vector<std::string> completionKeys = key == "PRE"
        ? std::vector<std::string>{"Risk_EW_Reinf_Conc", "Risk_EW_Conc_Block", "Risk_EW_Wood", "Risk_EW_Steel_Glass",
            "Risk_EW_Brick", "Risk_EW_Other"}
        : std::vector<std::string>{"Exc_Dam_Bldg_Val_1", "Exc_Dam_Bldg_Val_2", "Exc_Dam_Bldg_Val_3",
            "Exc_Dam_Bldg_Val_4", "Exc_Dam_Bldg_Val_5", "Exc_Dam_Bldg_Val_6"};
    // One answer other than "0" is enough, and a missing key reads as "0": six keys absent or at
    // "0" count as a form that was not completed.
    const bool completed = std::any_of(completionKeys.begin(), completionKeys.end(),
        [&](const std::string &name) { return ini.ReadString(section, name, "0") != "0"; });
    if (!completed) {
        showBox(dialogs::Style::Warning,
            replaceAll(NotCompletedMessage, "%R", key == "PRE" ? "NFIP Preliminary Report" : "NFIP Final Report"));
        return false;
    }
    return true;
}

bool TNXE_info::moveReportPdf(const fs::path &pdf)
{
    const fs::path working = outputFolder() / WorkingPdfName;
    // Clears the PDF of an earlier export under the same name, so that it does not pass for the
    // new one if the rename fails.
    removeQuietly(pdf);
    std::error_code failure;
    fs::rename(working, pdf, failure);
    if (!failure)
        return true;
    // Without its PDF the XML would go out alone: stop here, the working files stay for another try.
    showBox(dialogs::Style::Error,
        "The report PDF \"" + files::fromPath(working) + "\" could not be renamed to \"" + files::fromPath(pdf)
            + "\":\r\n" + text::fromUtf8OrCp1252(failure.message()));
    return false;
}

void TNXE_info::writeXml(const std::string &key, const fs::path &base)
{
    const std::string kind = key == "PRE" ? "PRELIM" : "FINAL";
    const fs::path iniPath = outputFolder() / WorkingIniName;
    if (!CheckBox1->isChecked()) {
        ExportXml(kind, iniPath, fs::path(base).concat(".XML"));
        return;
    }
    // Loaded only to encrypt, and then by its full path: a missing library means no XML at all,
    // so nothing leaves unencrypted that was meant to be encrypted.
    const std::optional<plugins::Library> library = plugins::Library::load(ProgramFolder, "NXE_Encrypt");
    // Null stands for a missing library as well as a missing function. Keep library in scope until
    // after the call below, since the pointer is good only while the library stays loaded.
    EncryptFunction *Encrypt_NXE = library ? library->function<EncryptFunction>("Encrypt_NXE") : nullptr;
    if (Encrypt_NXE == nullptr) {
        showBox(dialogs::Style::Error, "Installation files missing, XML Export Files. \r\nPlease re-install Plovex.");
        return;
    }
    const fs::path xmlFile = fs::path(base).concat(".XMLX");
    ExportXml(kind, iniPath, xmlFile);
    // The function gets only the path, so the file must be on disk by now. Zero is failure; any
    // other result keeps the file.
    if (Encrypt_NXE(xmlFile.c_str()) == 0) {
        // The plain text must not stay under the name that says it is encrypted.
        removeQuietly(xmlFile);
        showBox(dialogs::Style::Error, "Error Encrypting XML file.");
    }
}

// saveReport tells why it failed through the status label, so the error box must be built before
// anything else changes that label.
bool TNXE_info::ExportXml(const std::string &kind, const fs::path &iniPath, const fs::path &outputFile)
{
    const bool saved = saveReport(kind, iniPath, outputFile);
    if (saved)
        showBox(dialogs::Style::Confirmation,
            "XML Export Files Completed and Located in\n" + files::fromPath(outputFolder()));
    else
        showBox(dialogs::Style::Error,
            "Error Creating XML Export\n" + text::fromQString(Label2->text()) + "\nPlease Call PLOVEX Tech Support");
    return saved;
}

bool TNXE_info::saveReport(const std::string &kind, const fs::path &iniPath, const fs::path &outputFile)
{
    const fs::path templateFile = files::resolvePath(
        databaseFolder(), kind == "PRELIM" ? "XML/XMLPrelimTemplate.xml" : "XML/XMLFinalTemplate.xml");
    if (!fs::exists(templateFile)) {
        setStatus("Error: No template file, please call PLOVEX support.");
        return false;
    }
    // Removed before the template is parsed, so that a later failure does not leave last time's
    // XML under this name, where it would look like a new export.
    removeQuietly(outputFile);
    setStatus("Checking Template, Please Wait...");
    // Templates sit in a shared folder: no network, no DTD loading, entities left unexpanded.
    std::unique_ptr<xmlDoc, DocFree> document(xmlReadFile(templateFile.c_str(), nullptr, XML_PARSE_NONET));
    if (!document) {
        setStatus("Error: Invalid template file, please call PLOVEX support.");
        return false;
    }
    // Borrowed pointers: document owns the tree and frees it on return, so both members are set
    // back to null at the end.
    ReportDoc = document.get();
    ReportRoot = xmlDocGetRootElement(ReportDoc);
    // An empty document has no root. The name must match exactly, capitals included, and libxml2
    // keeps a namespace prefix out of it.
    const bool rootFits =
        ReportRoot != nullptr && std::string_view(reinterpret_cast<const char *>(ReportRoot->name)) == "AdjusterData";
    bool saved = false;
    if (rootFits) {
        setStatus("Creating Export File, Please Wait...");
        std::error_code failure;
        // create_directory makes one level only, so the database folder must exist already.
        if (!fs::is_directory(outputFolder()) && !fs::create_directory(outputFolder(), failure)) {
            setStatus("Error Creating Output Folder: " + files::fromPath(outputFolder()));
        } else {
            // The data goes into the tree in memory; the template on disk stays as it was, ready
            // for the next report.
            FillReportElements(ReportRoot, kind == "PRELIM" ? PreliminaryReport : FinalReport, iniPath);
            saved = xmlSaveFile(outputFile.c_str(), ReportDoc) > 0;
            setStatus(saved ? "Export Successful." : "Error saving XML File.");
        }
    }
    ReportRoot = nullptr;
    ReportDoc = nullptr;
    return saved;
}

void TNXE_info::BitBtn3Click()
{
    const dialogs::Button answer = dialogs::showMessage(dialogs::Style::Confirmation, "Confirm",
        "Are you sure you want to Cancel this\r\nXML Export?", dialogs::Buttons::YesNo, dialogs::Button::Yes);
    if (answer != dialogs::Button::Yes)
        return;
    // done() hides the dialog and sets its result but returns here, so the removals below still
    // run. On Yes both working files go; any other answer keeps them and the dialog.
    done(ModalResultCancel);
    removeQuietly(outputFolder() / WorkingIniName);
    removeQuietly(outputFolder() / WorkingPdfName);
}

} // namespace floodexport
