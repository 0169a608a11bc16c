// A list of entries with check marks that tells a user's toggle of a mark (mouse or keyboard) apart
// from a mark set from code: only the first raises ClickCheck.
#pragma once

#include <QListWidget>

namespace estimate {

class CheckListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit CheckListBox(QWidget *parent = nullptr);

signals:
    void ClickCheck(QListWidgetItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    template <typename Handler> void asUser(Handler handler);

    bool m_userInput = false;
};

} // namespace estimate
