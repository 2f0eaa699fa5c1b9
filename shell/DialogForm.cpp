#include "shell/DialogForm.h"

void TDialogForm::openModeless()
{
    if (isHidden()) {
        FormShow();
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
    if (isHidden())
        FormShow();
    // Modal to the window it belongs to, not to the whole program: the help it offers opens
    // in a window of its own, which must scroll, follow links and close meanwhile.
    if (isHidden())
        setWindowModality(Qt::WindowModal);
    return exec();
}
