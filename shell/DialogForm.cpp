#include "shell/DialogForm.h"

#include "controls/AccessibleNames.h"
#include "controls/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

TDialogForm::TDialogForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // QDialog closes on Escape only when the key reaches it, and an editable combo box (the
    // mail window's To box) keeps it: the key belongs to the window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
    // A dialog laid out for plain type at scale 1 is larger than a small screen at scale 2.
    ScreenFit::keepOnScreen(this, ScreenFit::Growth::ToContent);
}

void TDialogForm::openModeless()
{
    if (isHidden()) {
        FormShow();
        AccessibleNames::fromHints(this);
        show();
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

int TDialogForm::openModal()
{
    // A dialog already open modeless becomes modal as it stands.
    if (isHidden()) {
        FormShow();
        AccessibleNames::fromHints(this);
    }
    // Modal to the window it belongs to, not to the whole program: the help it offers opens
    // in a window of its own, which must scroll, follow links and close meanwhile.
    if (isHidden())
        setWindowModality(Qt::WindowModal);
    return exec();
}

QAbstractButton *TDialogForm::defaultButton() const
{
    return findChild<QAbstractButton *>(QStringLiteral("OKBtn1"));
}

// A list or tree acts on Return itself (it opens the row), and so does an editable combo box
// (it takes the typed item); both pass the key on all the same.
bool TDialogForm::returnIsTaken() const
{
    const QWidget *focus = focusWidget();
    if (!focus)
        return false;
    auto *combo = qobject_cast<const QComboBox *>(focus);
    if (!combo)
        combo = qobject_cast<const QComboBox *>(focus->parentWidget());
    return qobject_cast<const QAbstractItemView *>(focus) || (combo && combo->isEditable());
}

// QDialog gives Return to a default push button only; the forms' buttons are mostly glow
// buttons, which it does not see, so Return did nothing in them.
void TDialogForm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !returnIsTaken() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A focused tool button is pressed itself, as a focused push button would be.
        QAbstractButton *button = qobject_cast<QToolButton *>(focusWidget());
        if (!button)
            button = defaultButton();
        // A default push button is QDialog's own business.
        const bool ours = button && !qobject_cast<QPushButton *>(button);
        if (ours && button->isEnabled() && button->isVisibleTo(this)) {
            button->animateClick();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TDialogForm::fixSizeToContent()
{
    designedSize_ = size();
    setFixedSize(designedSize_.expandedTo(minimumSizeHint()));
}

bool TDialogForm::event(QEvent *event)
{
    const bool done = QDialog::event(event);
    if (designedSize_.isValid() &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        const QSize wanted = designedSize_.expandedTo(minimumSizeHint());
        if (wanted != size())
            setFixedSize(wanted);
    }
    return done;
}
