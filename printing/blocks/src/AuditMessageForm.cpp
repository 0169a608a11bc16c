#include "printing/AuditMessageForm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace printing {

namespace {

// Pixels.
constexpr int FormWidth = 400;
constexpr int FormHeight = 270;
constexpr int LabelLeft = 20;
constexpr int LabelTop = 10;
constexpr int LabelWidth = 345;
constexpr int LabelHeight = 140;
constexpr int LabelPoints = 8;
constexpr int FormPoints = 8;
constexpr int CheckGap = 10;
constexpr int CheckWidth = 220;
constexpr int CheckHeight = 17;
constexpr int ButtonGap = 20;
constexpr int IgnoreButtonWidth = 107;
constexpr int CancelButtonWidth = 75;
constexpr int ButtonHeight = 25;

// The button's left edge when it is centred on the given share of the form's width.
int centredLeft(double shareOfWidth, int buttonWidth)
{
    return static_cast<int>(FormWidth * shareOfWidth - buttonWidth / 2.0);
}

} // namespace

TAuditMessageForm::TAuditMessageForm(QWidget *owner)
    : QDialog(owner)
    , MessageLabel(new QLabel(this))
    , AlwaysShowCheck(new QCheckBox(QStringLiteral("Always Show this Message in this claim"), this))
    , IgnoreButton(new QPushButton(QStringLiteral("Ignore Warning"), this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Audit Message"));
    setFixedSize(FormWidth, FormHeight);
    // The form's own font at the original platform's form size: the check box's caption fills
    // its 220 pixels at 8 points and would be cut at a larger default.
    QFont formFont = font();
    formFont.setPointSize(FormPoints);
    setFont(formFont);

    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MessageLabel->setGeometry(LabelLeft, LabelTop, LabelWidth, LabelHeight);
    QFont labelFont = MessageLabel->font();
    labelFont.setPointSize(LabelPoints);
    MessageLabel->setFont(labelFont);

    AlwaysShowCheck->setObjectName(QStringLiteral("AlwaysShowCheck"));
    AlwaysShowCheck->setChecked(true);
    // The original's width holds the caption in its narrow font; in a wider one the box widens to
    // its caption rather than cut it (the form has the room).
    AlwaysShowCheck->setGeometry(LabelLeft, LabelTop + LabelHeight + CheckGap,
        std::max(CheckWidth, AlwaysShowCheck->sizeHint().width()), CheckHeight);

    const int buttonTop = LabelTop + LabelHeight + CheckHeight + ButtonGap;
    IgnoreButton->setObjectName(QStringLiteral("IgnoreButton"));
    IgnoreButton->setDefault(true);
    IgnoreButton->setGeometry(centredLeft(0.25, IgnoreButtonWidth), buttonTop, IgnoreButtonWidth, ButtonHeight);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(centredLeft(0.75, CancelButtonWidth), buttonTop, CancelButtonWidth, ButtonHeight);
    connect(IgnoreButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::unique_ptr<TAuditMessageForm> CreateAuditMessageForm(QWidget *owner)
{
    auto form = std::make_unique<TAuditMessageForm>(owner);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    return form;
}

} // namespace printing
