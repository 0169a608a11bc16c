#include "core/TcsFormPanel.h"

#include "core/TPlovexTouchForm.h"

#include <text/Errors.h>

#include <QApplication>

namespace core {

namespace {

constexpr int NewPanelHeight = 82;

// "core::TForm_Options" and "TForm_Options" are the same form class to a name lookup.
QString unqualifiedClassName(const QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype separator = name.lastIndexOf(QStringLiteral("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

bool hasClassName(const QObject *object, const QString &wantedUpper)
{
    return unqualifiedClassName(object).toUpper() == wantedUpper;
}

} // namespace

TcsFormPanel::TcsFormPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    resize(width(), NewPanelHeight);
}

TcsFormPanel::~TcsFormPanel()
{
    // The caller owns its forms: the panel going must not take the embedded one with it.
    if (m_form) {
        m_form->hide();
        m_form->setParent(nullptr);
    }
}

QWidget *TcsFormPanel::findFormByName(const QString &name)
{
    const QString wanted = QStringLiteral("T") + name.toUpper();
    // Touch forms first, in the order they were made, so that the same instance is found each time.
    for (TPlovexTouchForm *form : TPlovexTouchForm::liveForms())
        if (hasClassName(form, wanted))
            return form;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (hasClassName(widget, wanted))
            return widget;
    return nullptr;
}

void TcsFormPanel::SetForm(QWidget *form)
{
    if (form == m_form)
        return;
    DoBeforeFormChanged();
    if (m_form)
        m_form->hide();
    m_form = form;
    if (form) {
        form->setParent(this, Qt::Widget);
        fitForm();
        form->show();
    }
    DoAfterFormChanged();
}

void TcsFormPanel::setFormName(const QString &name)
{
    QString named = name;
    if (!named.isEmpty())
        named[0] = named[0].toUpper();
    if (named == m_formName)
        return;
    m_formName = named;
    SetForm(nullptr);
    update();
}

void TcsFormPanel::setFormInDLL(bool inLibrary)
{
    if (inLibrary)
        throw platform::Error("The property FormInDLL cannot be set to true");
}

void TcsFormPanel::DoAfterFormChanged()
{
    Q_EMIT OnAfterFormChanged();
}

void TcsFormPanel::DoBeforeFormChanged()
{
    Q_EMIT OnBeforeFormChanged();
}

void TcsFormPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_form || m_formName.isEmpty() || m_lookupPending)
        return;
    // Re-parenting a widget inside a paint event is not allowed: embed right after it.
    m_lookupPending = true;
    QMetaObject::invokeMethod(this, &TcsFormPanel::embedNamedForm, Qt::QueuedConnection);
}

void TcsFormPanel::embedNamedForm()
{
    m_lookupPending = false;
    if (!m_form && !m_formName.isEmpty())
        SetForm(findFormByName(m_formName));
}

void TcsFormPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitForm();
}

void TcsFormPanel::fitForm()
{
    if (m_form)
        m_form->setGeometry(contentsRect());
}

} // namespace core
