// A panel that shows a whole form inside itself, borderless and filling it, so that a window can
// host exchangeable option pages. The panel never creates or frees a form: it embeds a live one,
// given directly or found by its class name, and only hides the one it lets go.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>

namespace core {

class TcsFormPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString FormName READ FormName WRITE setFormName)
    Q_PROPERTY(bool FormInDLL READ FormInDLL WRITE setFormInDLL)

public:
    explicit TcsFormPanel(QWidget *parent = nullptr);
    ~TcsFormPanel() override;

    // Embeds the form (none: embeds nothing). The previous form is hidden, not freed.
    void SetForm(QWidget *form);
    QWidget *form() const { return m_form; }

    // The class name of the form to embed without its leading "T" ("Form_EstimatePrint"), any
    // letter case: on its next paint the panel embeds the first live form of class "T" + FormName.
    QString FormName() const { return m_formName; }
    void setFormName(const QString &name);

    // Forms from libraries are not supported: setting true raises platform::Error.
    bool FormInDLL() const { return false; }
    void setFormInDLL(bool inLibrary);

    // The first live form whose class name (namespace aside) is, in any letter case, "T" + name.
    static QWidget *findFormByName(const QString &name);

Q_SIGNALS:
    void OnBeforeFormChanged();
    void OnAfterFormChanged();

protected:
    virtual void DoAfterFormChanged();
    virtual void DoBeforeFormChanged();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void embedNamedForm();
    void fitForm();

    QString m_formName;
    QPointer<QWidget> m_form;
    bool m_lookupPending = false;
};

} // namespace core
