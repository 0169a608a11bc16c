// The page image of the page view inside the caller's scroll area: a click on it goes to the view.
#pragma once

#include <QLabel>

namespace formsprint {

class TFormProcessForm;

class FormPreviewImage : public QLabel
{
public:
    explicit FormPreviewImage(TFormProcessForm &view);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    TFormProcessForm &m_view;
};

} // namespace formsprint
