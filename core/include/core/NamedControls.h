// Controls made with their component names: tests, stored options and the forms' own rules find
// them by those names.
#pragma once

#include "core/RadioGroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace core {

// The arguments go to the control's constructor in the order given, so the parent comes last where
// that constructor takes it last. A parent owns and deletes the control; without one the caller
// must.
template <typename Control, typename... Arguments>
Control *NamedControl(const char *name, Arguments &&...arguments)
{
    auto *control = new Control(std::forward<Arguments>(arguments)...);
    control->setObjectName(QLatin1String(name));
    return control;
}

inline QCheckBox *NamedCheckBox(QWidget *parent, const char *name, const char *caption, bool checked = false)
{
    auto *box = NamedControl<QCheckBox>(name, QString::fromLatin1(caption), parent);
    // Set before the caller can connect to the box, so a true starting state reaches none of the
    // caller's slots.
    box->setChecked(checked);
    return box;
}

inline QGroupBox *NamedGroupBox(QWidget *parent, const char *name, const char *caption)
{
    return NamedControl<QGroupBox>(name, QString::fromLatin1(caption), parent);
}

inline QLabel *NamedLabel(QWidget *parent, const char *name, const char *caption)
{
    return NamedControl<QLabel>(name, QString::fromLatin1(caption), parent);
}

// Qt makes radio buttons with the same parent exclude each other, so independent choices need
// separate parents.
inline QRadioButton *NamedRadioButton(QWidget *parent, const char *name, const char *caption)
{
    return NamedControl<QRadioButton>(name, QString::fromLatin1(caption), parent);
}

inline RadioGroup *NamedRadioGroup(QWidget *parent, const char *name, const char *caption, const QStringList &items)
{
    // The items stand between caption and parent, as RadioGroup's constructor takes them.
    return NamedControl<RadioGroup>(name, QString::fromLatin1(caption), items, parent);
}

} // namespace core
