/*
 * Gives screen-reader names to focusable controls that show no text and have no label of their
 * own. fromHints walks every child widget of root and skips those already named, those with a
 * form-layout label or a buddy label anywhere in the window, and the inner parts of combo boxes.
 * Each remaining control is named after its placeholder or the first line of its tool tip.
 */
#include "controls/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

bool hasLabel(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    if (!parent)
        return false;
    if (auto *form = qobject_cast<const QFormLayout *>(parent->layout()))
        if (form->labelForField(const_cast<QWidget *>(control)))
            return true;
    // A buddy label may sit anywhere in the window, not only under the same parent, so the whole
    // window is searched for one.
    const QList<QLabel *> labels = control->window()->findChildren<QLabel *>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [control](const QLabel *label) { return label->buddy() == control; });
}

QString hintOf(const QWidget *control)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(control);
        edit && !edit->placeholderText().isEmpty())
        return edit->placeholderText();
    // A hint may add the keys on a second line; the name is the first.
    return control->toolTip().section(QLatin1Char('\n'), 0, 0);
}

bool showsNoText(const QWidget *control)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text().isEmpty();
    // Edits, item views and combo boxes always count as showing no text, whatever they contain;
    // any other widget that is not a button is left alone.
    return qobject_cast<const QLineEdit *>(control) ||
           qobject_cast<const QAbstractItemView *>(control) ||
           qobject_cast<const QComboBox *>(control);
}

} // namespace

void AccessibleNames::fromHints(QWidget *root)
{
    const QList<QWidget *> controls = root->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (control->focusPolicy() == Qt::NoFocus || !control->accessibleName().isEmpty() ||
            !showsNoText(control) || hasLabel(control))
            continue;
        // The edit and list inside a combo box are read as the combo box.
        if (qobject_cast<QComboBox *>(control->parentWidget()))
            continue;
        const QString hint = hintOf(control);
        // An empty hint leaves the control unnamed rather than naming it with nothing.
        if (!hint.isEmpty())
            control->setAccessibleName(hint);
    }
}
