#pragma once

#include <QDialog>
#include <functional>
#include <optional>

class QAbstractButton;

// What a drag carries when it comes from the one control of another window a dialog takes drops
// from, read by the window that owns that control; nothing for a drag from anywhere else.
template <typename T> using DragReader = std::function<std::optional<T>(const QObject *source)>;

// Base of the dialogs the main window builds the first time each is opened and keeps for the
// rest of the run. The program opens them through openModeless() or openModal(), so FormShow
// runs only when the program moves a dialog from hidden to shown, never when the desktop
// re-shows it (after minimising), and typed fields survive a second click on its menu item.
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
