/*
 * Shows two kinds of please-wait window while the caller works on the main thread: an animated
 * one, and a gauge with a percentage. ShowWaitAnimation and ShowWaitBar build the animated form
 * and hand it to the caller, who calls Tick during the work and ends with HideAndFree. TWaitForm
 * shows itself when constructed and is then driven through SetTitle, SetMessage and SetProgress.
 * Since the busy thread may not return to the event loop, progress is painted with repaint(), and
 * pending events are processed at a few chosen points.
 */
#include "core/TWaitForm.h"

#include "WaitBar.h"

#include <text/Encoding.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace core {

namespace {

// The shortest time between two animation frames; Tick ignores calls that come sooner.
constexpr int FrameDelayMs = 500;

constexpr QSize WaitAnimClientSize(334, 101);
constexpr QRect WaitBarPanelGeometry(29, 50, 270, 18);
constexpr QRect ProcessingLabelGeometry(29, 25, 270, 18);
constexpr int WaitAnimationTop = 40;

constexpr QSize WaitFormClientSize(270, 60);
constexpr int GaugePanelHeight = 29;
constexpr int MessagePanelHeight = 31;
// Wider captions widen the form to their width plus this margin.
constexpr int CaptionMargin = 10;
constexpr int CaptionRoom = 246;

// False without a GUI application object, including when there is no application at all, because
// qobject_cast of null gives null. The offscreen and minimal platforms count as having no display
// either.
bool hasDisplay()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

QFont boldFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    return font;
}

// Centres by the form's current size, so call it after resizing. On a 1920 x 1080 screen a 270 x
// 60 form goes to (825, 510).
void centreOnScreen(QWidget *form)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->geometry();
        form->move(available.width() / 2 - form->width() / 2, available.height() / 2 - form->height() / 2);
    }
}

// A dialog frame with a caption and no buttons in it.
constexpr Qt::WindowFlags captionOnlyFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

} // namespace

// ---- TForm_WaitAnim ------------------------------------------------------------------------------

TForm_WaitAnim::TForm_WaitAnim(QWidget *parent)
    : TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("Form_WaitAnim"));
    setWindowFlags(captionOnlyFlags);
    setWindowTitle(QStringLiteral("Please wait"));
    setFixedSize(WaitAnimClientSize);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(boldFont(Label1));
    Label1->setGeometry(rect());
    Label1->hide();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->hide();
    Label2 = new QLabel(QStringLiteral("Processing please wait ..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(ProcessingLabelGeometry);
    Label2->hide();
    Animate1 = new WaitBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Panel1 = new WaitBar(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Plain);
    Panel1->setGeometry(WaitBarPanelGeometry);
    Panel1->hide();
}

// Takes the caller's own pointer by reference and leaves it null, so a second call, or one after a
// failed Show function, does nothing.
void TForm_WaitAnim::HideAndFree(std::unique_ptr<TForm_WaitAnim> &form)
{
    if (!form)
        return;
    form->hide();
    form.reset();
}

// Call this before show(): Qt hides a visible window when its flags change.
void TForm_WaitAnim::setStayOnTop(bool stayOnTop)
{
    m_stayOnTop = stayOnTop;
    setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
    // Above all windows, yet the user's window keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating, stayOnTop);
}

void TForm_WaitAnim::showEvent(QShowEvent *event)
{
    TPlovexTouchForm::showEvent(event);
    if (m_stayOnTop)
        raise();
    WMStartBar();
}

void TForm_WaitAnim::WMStartBar()
{
    Panel1->start();
    Animate1->start();
    // Starting the clock here holds back the first Tick frame until 500 ms after the form is
    // shown.
    m_lastFrame.start();
}

// Can be called as often as the work loop likes: at 499 ms since the last frame it returns, at 500
// ms it draws.
void TForm_WaitAnim::Tick()
{
    if (!hasDisplay() || !isVisible())
        return;
    if (m_lastFrame.isValid() && m_lastFrame.elapsed() < FrameDelayMs)
        return;
    // Counts again from now, so missed frames are not made up: after a gap of 1700 ms the bar
    // advances once, not three times.
    m_lastFrame.start();
    // Panel1 is visible only in the ShowWaitBar layout; ShowWaitAnimation leaves it hidden and
    // runs Animate1 over the whole form.
    WaitBar *bar = Panel1->isVisible() ? Panel1 : Animate1;
    bar->advance();
    // The caller keeps the main thread busy: paint now, not when events are next processed.
    bar->repaint();
}

// Returns null when a standard exception stops the form from being built, so check the result
// before calling Tick on it.
std::unique_ptr<TForm_WaitAnim> ShowWaitAnimation(const std::string &caption)
{
    try {
        auto form = std::make_unique<TForm_WaitAnim>();
        form->setWindowTitle(text::toQString(caption));
        form->Animate1->setGeometry(form->rect());
        form->Animate1->show();
        form->move(form->x(), WaitAnimationTop);
        form->show();
        return form;
    } catch (const std::exception &) {
        return nullptr;
    }
}

std::unique_ptr<TForm_WaitAnim> ShowWaitBar(const std::string &caption, const std::string &)
{
    try {
        auto form = std::make_unique<TForm_WaitAnim>();
        form->setWindowTitle(text::toQString(caption));
        // The constructor hides the other children but not Animate1, which would otherwise appear
        // together with Panel1.
        form->Animate1->hide();
        form->Label1->hide();
        form->Image1->hide();
        form->Panel1->show();
        form->Label2->show();
        form->setStayOnTop(true);
        form->show();
        // Lets the window appear before the caller starts its work. Other pending events are
        // handled here too, so unrelated slots may run before this returns.
        QCoreApplication::processEvents();
        return form;
    } catch (const std::exception &) {
        return nullptr;
    }
}

// ---- TWaitForm -----------------------------------------------------------------------------------

TWaitForm::TWaitForm(QWidget *parent)
    : TPlovexTouchForm(parent)
{
    setObjectName(QStringLiteral("WaitForm"));
    setWindowFlags(captionOnlyFlags | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Loading Database..."));
    resize(WaitFormClientSize);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setFixedHeight(GaugePanelHeight);
    Gauge1 = new QProgressBar(Panel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setFormat(QStringLiteral("%p%"));
    Gauge1->setAlignment(Qt::AlignCenter);
    Gauge1->setFont(boldFont(Gauge1));
    auto *gaugeLayout = new QVBoxLayout(Panel1);
    gaugeLayout->setContentsMargins(1, 1, 1, 1);
    gaugeLayout->addWidget(Gauge1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(MessagePanelHeight);
    Panel2->setAutoFillBackground(true);
    QPalette caption = Panel2->palette();
    caption.setColor(QPalette::Window, caption.color(QPalette::Active, QPalette::Highlight));
    caption.setColor(QPalette::WindowText, caption.color(QPalette::Active, QPalette::HighlightedText));
    Panel2->setPalette(caption);
    Label1 = new QLabel(Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(boldFont(Label1));
    auto *messageLayout = new QVBoxLayout(Panel2);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->addWidget(Label1);

    // Never shown: SetTitle uses its bold font to measure how wide the title is.
    Label2 = new QLabel(QStringLiteral("Use To Check Width"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(boldFont(Label2));
    Label2->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addStretch();

    Step = 5;
    SetMessage(std::string());
    // Showing from the constructor runs showEvent, and with it event processing, before the caller
    // has the finished object.
    show();
}

void TWaitForm::showEvent(QShowEvent *event)
{
    TPlovexTouchForm::showEvent(event);
    QCoreApplication::processEvents();
}

void TWaitForm::centreOnScreen()
{
    // The qualified name is needed: plain centreOnScreen would find this member, which takes no
    // argument.
    core::centreOnScreen(this);
}

void TWaitForm::SetTitle(const std::string &text)
{
    const QString title = text::toQString(text);
    setWindowTitle(title);
    Label2->setText(title);
    const int labelWidth = Label2->fontMetrics().horizontalAdvance(title);
    if (labelWidth + CaptionMargin > CaptionRoom)
        resize(labelWidth + CaptionMargin, height());
    centreOnScreen();
}

void TWaitForm::SetMessage(const std::string &text)
{
    if (text.empty()) {
        Panel2->hide();
        // The layout's minimum must drop before the form can shrink.
        layout()->activate();
        resize(width(), MessagePanelHeight);
    } else {
        Label1->setText(QStringLiteral(" ") + text::toQString(text));
        Panel2->show();
        layout()->activate();
        resize(width(), GaugePanelHeight + MessagePanelHeight);
        const int labelWidth = Label1->fontMetrics().horizontalAdvance(Label1->text());
        // Messages only widen the form: 300 pixels of text give a width of 310, and a shorter
        // message afterwards leaves it there.
        if (width() < labelWidth + CaptionMargin)
            resize(labelWidth + CaptionMargin, height());
        centreOnScreen();
    }
    repaint();
}

// Zero and negative steps are ignored, as SetProgress divides by Step to find a remainder.
void TWaitForm::SetStep(int percent)
{
    if (percent > 0)
        Step = percent;
}

void TWaitForm::SetProgress(int done, int total)
{
    int percent = 0;
    // Also covers a zero total with work done: 5 of 0 shows 100 %, while 0 of 0 stays at 0 %.
    if (total < done)
        percent = 100;
    else if (done > 0 && total != 0)
        // In whole numbers: 29 of 100 is 29 %, which 29.0 / 100 * 100 in floating point is not.
        percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
    // Repaints only at multiples of Step: with 5, 29 % is skipped and 30 % drawn. 100 % is let
    // through even when Step does not divide it.
    if (percent % Step != 0 && percent != 100)
        return;
    Gauge1->setValue(percent);
    Gauge1->repaint();
}

} // namespace core
