// What a person sees of a shown form, checked by geometry rather than by pixels: every shown control
// lies inside its parent (inside a group box's frame, below its title), no two shown sibling controls
// overlap (a control never placed sits at 0,0 on top of another), no caption, box title or grid
// column caption is cut, no button is blank, no toolbar hides tools, and the window fits the screen.
// Captions are measured in each control's own font, whatever the look the form was made in: the one
// the golden screenshots are taken in, or the system's own font, wider, which users see. Shared by
// the tests of every module with forms.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <string>
#include <vector>

namespace formcheck {

// The smallest display the programs are made for. The offscreen platform's own screen (800 x 800)
// is no display of a user: the touch keyboard alone is specified 870 pixels wide.
constexpr QSize SmallestDisplay(1024, 768);

namespace detail {

inline std::string describe(const QWidget &control)
{
    std::string name = control.objectName().toStdString();
    if (name.empty())
        name = control.metaObject()->className();
    QString caption;
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control))
        caption = button->text();
    else if (const auto *label = qobject_cast<const QLabel *>(&control))
        caption = label->text();
    else if (const auto *box = qobject_cast<const QGroupBox *>(&control))
        caption = box->title();
    if (!caption.isEmpty())
        name += " \"" + caption.left(40).toStdString() + "\"";
    return name;
}

inline std::string rectText(const QRect &rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x"
        + std::to_string(rect.height());
}

// Qt's own parts of a compound control (a tab widget's pages stack, a scroll area's viewport) are
// looked into, not checked as controls of their own.
inline bool isQtPart(const QWidget &widget)
{
    return widget.objectName().startsWith(QStringLiteral("qt_"));
}

// Pixels a group box's frame takes beside its title.
constexpr int TitleInsets = 4;

inline bool isQtClass(const QWidget &widget)
{
    return QLatin1String(widget.metaObject()->className()).startsWith(QLatin1Char('Q'));
}

inline bool showsArrow(const QAbstractButton &button)
{
    const auto *tool = qobject_cast<const QToolButton *>(&button);
    return tool != nullptr && tool->arrowType() != Qt::NoArrow;
}

// Controls whose inner widgets are theirs to arrange.
inline bool isLeaf(const QWidget &widget)
{
    if (qobject_cast<const QToolBar *>(&widget) != nullptr)
        return true;
    if (qobject_cast<const QScrollArea *>(&widget) != nullptr)
        return false;
    return qobject_cast<const QAbstractScrollArea *>(&widget) != nullptr
        || qobject_cast<const QComboBox *>(&widget) != nullptr
        || qobject_cast<const QAbstractSpinBox *>(&widget) != nullptr
        || qobject_cast<const QLineEdit *>(&widget) != nullptr
        || qobject_cast<const QAbstractButton *>(&widget) != nullptr || qobject_cast<const QLabel *>(&widget) != nullptr
        || qobject_cast<const QTabBar *>(&widget) != nullptr || qobject_cast<const QProgressBar *>(&widget) != nullptr
        || qobject_cast<const QAbstractSlider *>(&widget) != nullptr;
}

// The text as drawn: "&&" is one ampersand, a single "&" marks the mnemonic and takes no room.
inline QString shownText(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

inline void captionFaults(const QWidget &control, std::vector<std::string> &faults)
{
    const std::string name = describe(control);
    const QSize size = control.size();
    if (const auto *label = qobject_cast<const QLabel *>(&control)) {
        if (label->text().isEmpty())
            return;
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                faults.push_back(name + ": wrapped caption cut at the foot (" + rectText(label->geometry()) + ")");
        } else if (label->minimumSizeHint().width() > size.width() || label->fontMetrics().height() > room.height()) {
            faults.push_back(name + ": caption cut (" + rectText(label->geometry()) + ", needs "
                + std::to_string(label->minimumSizeHint().width()) + " wide)");
        }
        return;
    }
    // Qt's own buttons show only their caption, icon or arrow; a button class of ours paints its own
    // picture.
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control); button != nullptr && isQtClass(*button)
        && button->text().isEmpty() && button->icon().isNull() && !showsArrow(*button)) {
        faults.push_back(name + ": a button that shows neither caption nor picture");
        return;
    }
    if (const auto *push = qobject_cast<const QPushButton *>(&control)) {
        if (push->text().isEmpty())
            return;
        // Measured without the style's wish for 80-pixel buttons: only the text must fit.
        const int frame = push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push) * 2;
        const int margin = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push);
        const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
        const int needed = push->fontMetrics().horizontalAdvance(shownText(push->text())) + frame + margin + icon;
        if (needed > size.width() || push->fontMetrics().height() + frame > size.height())
            faults.push_back(
                name + ": caption cut (" + rectText(push->geometry()) + ", needs " + std::to_string(needed) + " wide)");
        return;
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control)) {
        if (button->text().isEmpty())
            return;
        const QSize needed = button->sizeHint();
        if (needed.width() > size.width() || button->fontMetrics().height() > size.height())
            faults.push_back(name + ": caption cut (" + rectText(button->geometry()) + ", needs "
                + std::to_string(needed.width()) + "x" + std::to_string(needed.height()) + ")");
        return;
    }
    if (const auto *box = qobject_cast<const QGroupBox *>(&control)) {
        // A box squashed below its controls shows as their cut captions and overlaps; here its title.
        const int needed = box->fontMetrics().horizontalAdvance(shownText(box->title())) + TitleInsets;
        if (!box->title().isEmpty() && needed > size.width())
            faults.push_back(
                name + ": title cut (" + rectText(box->geometry()) + ", needs " + std::to_string(needed) + " wide)");
        return;
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(&control)) {
        if (edit->fontMetrics().height() > edit->height())
            faults.push_back(name + ": text cut at the foot (" + rectText(edit->geometry()) + ")");
        return;
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(&control)) {
        if (combo->fontMetrics().height() > combo->height())
            faults.push_back(name + ": text cut at the foot (" + rectText(combo->geometry()) + ")");
        return;
    }
}

// A grid's or a tree's column captions: each shown section holds its caption whole in the
// header's font, inside the margins the style draws it between.
inline void headerFaults(const QWidget &control, std::vector<std::string> &faults)
{
    for (const QHeaderView *header : control.findChildren<QHeaderView *>(Qt::FindDirectChildrenOnly)) {
        const QAbstractItemModel *model = header->model();
        if (!header->isVisible() || model == nullptr)
            continue;
        const Qt::Orientation orientation = header->orientation();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int section = 0; section < header->count(); ++section) {
            const QString caption = model->headerData(section, orientation, Qt::DisplayRole).toString();
            if (header->isSectionHidden(section) || caption.isEmpty())
                continue;
            const QVariant ownFont = model->headerData(section, orientation, Qt::FontRole);
            const QFontMetrics metrics(ownFont.isValid() ? ownFont.value<QFont>() : header->font());
            int needed = metrics.size(0, caption).width() + 2 * margin;
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
            const QSize box = orientation == Qt::Horizontal ? QSize(header->sectionSize(section), header->height())
                                                            : QSize(header->width(), header->sectionSize(section));
            if (needed > box.width() || metrics.size(0, caption).height() > box.height())
                faults.push_back(describe(control) + " column \"" + caption.left(40).toStdString() + "\": caption cut ("
                    + std::to_string(box.width()) + "x" + std::to_string(box.height()) + ", needs "
                    + std::to_string(needed) + " wide)");
        }
    }
}

// A toolbar outside a main window cannot unfold what it has no room for: its extension button
// shows and does nothing, and the tools behind it cannot be reached.
inline void toolbarFaults(const QWidget &control, std::vector<std::string> &faults)
{
    if (qobject_cast<const QToolBar *>(&control) == nullptr)
        return;
    for (const QWidget *part : control.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (part->objectName() == QStringLiteral("qt_toolbar_ext_button") && part->isVisible())
            faults.push_back(describe(control) + ": tools hidden behind its extension button ("
                + rectText(control.geometry()) + ")");
    }
}

inline void walk(const QWidget &parent, std::vector<std::string> &faults)
{
    // A group box's controls stay below its title and inside its frame; what a scroll area shows
    // may be larger than its viewport.
    const QRect room = qobject_cast<const QGroupBox *>(&parent) != nullptr ? parent.contentsRect() : parent.rect();
    const bool scrolled = parent.objectName() == QStringLiteral("qt_scrollarea_viewport");
    std::vector<const QWidget *> controls;
    for (const QWidget *child : parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible())
            continue;
        if (isQtPart(*child))
            walk(*child, faults);
        else
            controls.push_back(child);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QWidget &control = *controls[i];
        const std::string name = describe(control);
        if (!scrolled && !room.contains(control.geometry()))
            faults.push_back(name + " (" + rectText(control.geometry()) + ") lies outside " + describe(parent) + " ("
                + rectText(room) + ")");
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (!control.geometry().intersects(controls[j]->geometry()))
                continue;
            const bool unplaced = control.pos().isNull() || controls[j]->pos().isNull();
            faults.push_back(name + " (" + rectText(control.geometry()) + ") overlaps " + describe(*controls[j]) + " ("
                + rectText(controls[j]->geometry()) + ")" + (unplaced ? ", one of them never placed (at 0,0)" : ""));
        }
        captionFaults(control, faults);
        headerFaults(control, faults);
        toolbarFaults(control, faults);
        if (!isLeaf(control))
            walk(control, faults);
    }
}

} // namespace detail

// Every fault of the shown window, one line each; empty when a person sees every control whole.
// REQUIRES: the window shown (a hidden control is not checked).
inline std::vector<std::string> layoutFaults(const QWidget &window, QSize display = SmallestDisplay)
{
    std::vector<std::string> faults;
    const QSize outer = window.frameGeometry().size();
    if (outer.width() > display.width() || outer.height() > display.height())
        faults.push_back(detail::describe(window) + ": window " + std::to_string(outer.width()) + "x"
            + std::to_string(outer.height()) + " larger than the screen " + std::to_string(display.width()) + "x"
            + std::to_string(display.height()));
    detail::walk(window, faults);
    return faults;
}

// The font the screenshots are kept in.
inline QFont screenshotFont()
{
    return QFont(QStringLiteral("Liberation Sans"), 9);
}

// The font a machine without desktop settings gives every program: Qt's "Sans Serif" at 9 points,
// which fontconfig resolves to DejaVu Sans, wider than the screenshots' font. A form is made in it
// to be checked as users see it: forms that size controls by their font do so when they are made.
inline QFont systemFont()
{
    return QFont(QStringLiteral("DejaVu Sans"), 9);
}

// One style and one font, whatever the machine's defaults: by default the look screenshots are kept
// in. Restores the application's own when it ends.
class FixedLook
{
public:
    explicit FixedLook(const QFont &font = screenshotFont())
        : m_font(QApplication::font())
        , m_style(QApplication::style()->name())
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(font);
    }
    ~FixedLook()
    {
        QApplication::setFont(m_font);
        QApplication::setStyle(QStyleFactory::create(m_style));
    }
    FixedLook(const FixedLook &) = delete;
    FixedLook &operator=(const FixedLook &) = delete;

private:
    QFont m_font;
    QString m_style;
};

} // namespace formcheck
