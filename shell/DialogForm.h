#pragma once

#include <QDialog>

class QAbstractButton;

// Base of the dialogs the main window creates once at start and keeps for the whole run. The
// program opens them through openModeless() or openModal(), so FormShow runs only when the
// program moves a dialog from hidden to shown, never when the desktop re-shows it (after
// minimising), and typed fields survive a second click on its menu item.
class TDialogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDialogForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Shows the dialog and returns at once; one already open is only raised.
    void openModeless();
    // Shows the dialog and waits until it closes; returns the dialog's result.
    int openModal();

    // The button Return presses: the form's OKBtn1, when it has one.
    QAbstractButton *defaultButton() const;

protected:
    // The dialog's show routine: fill its fields from the program's data.
    virtual void FormShow() {}
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    // Fixes the dialog at its present (designed) size, or larger where its content comes to
    // need more: bold type set in the scheme, a larger system font.
    void fixSizeToContent();

private:
    bool returnIsTaken() const;

    QSize designedSize_;
};
