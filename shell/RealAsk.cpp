/*
 * Implements the Ask interface with Qt's message boxes, file and colour choosers, an input dialog
 * and a small login form. Every method first checks unattended_. When it is set, nothing is shown:
 * the call logs its text where it has one and returns the refusing answer, which is false, an
 * empty string or nullopt. Otherwise each dialog is parented through owner(), and the question,
 * warning and colour boxes are made window modal, so only the asking window is blocked while they
 * are open.
 */
#include "shell/RealAsk.h"

#include "app/Logging.h"
#include "shell/ErrorBox.h"
#include "shell/PictureChooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <cstdio>

namespace {

// A dialog belongs to the window that asked: parented to it, it comes in front of it even when
// that window stays on top, and also when another window happens to be active.
QWidget *owner(QObject *over = nullptr)
{
    // An object that is not a widget, or null, falls back to the active window. That window may
    // itself be null, and the dialog then has no parent.
    if (auto *widget = qobject_cast<QWidget *>(over))
        return widget->window();
    return QApplication::activeWindow();
}

} // namespace

bool RealAsk::question(const QString &text, QObject *over)
{
    // Answered No without asking, the same refusal an Escape from the user gives.
    if (unattended_) {
        qCInfo(lcShell, "Not asked, taken as No: %s", qPrintable(text));
        return false;
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quillmere"), text,
                    QMessageBox::Yes | QMessageBox::No, owner(over));
    // Nearly every question asks before deleting something: a Return meant for the window
    // behind must not wipe a list or the whole history. Keeping typed changes and bringing
    // back the windows a crash took are the safer answers, and Return gives them.
    const bool keepsChanges = text.startsWith(QStringLiteral("Do You want to Save")) ||
                              text.contains(QStringLiteral("Do You want to reopen"));
    // Example: "Do You want to Save the changes?" starts with the save phrase, so Return answers
    // Yes. Any other text makes No the default. The match is on exact wording and case, so a
    // reworded question falls back to No.
    box.setDefaultButton(keepsChanges ? QMessageBox::Yes : QMessageBox::No);
    // Escape and the window's close button both give No.
    box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Yes;
}

void RealAsk::error(const QString &text)
{
    if (unattended_) {
        // Written to stderr as well as logged.
        std::fprintf(stderr, "Quillmere: %s\n", qPrintable(text));
        qCWarning(lcShell, "Error not shown, nobody to answer it: %s", qPrintable(text));
        return;
    }
    ShowErrorBox(text, owner());
}

void RealAsk::information(const QString &text)
{
    if (unattended_) {
        qCInfo(lcShell, "Not shown: %s", qPrintable(text));
        return;
    }
    QMessageBox::information(owner(), QStringLiteral("Quillmere"), text);
}

QString RealAsk::openFile(const QString &caption, const QString &folder, const QStringList &filters)
{
    if (unattended_)
        return {};
    // QFileDialog takes its filters as one string with entries separated by ";;". An empty result
    // means the chooser was cancelled.
    return QFileDialog::getOpenFileName(owner(), caption, folder,
                                        filters.join(QStringLiteral(";;")));
}

QString RealAsk::saveFile(const QString &caption, const QString &proposed,
                          const QStringList &filters, QString *chosenFilter)
{
    if (unattended_)
        return {};
    return QFileDialog::getSaveFileName(owner(), caption, proposed,
                                        filters.join(QStringLiteral(";;")), chosenFilter);
}

std::optional<QColor> RealAsk::color(const QColor &initial)
{
    if (unattended_)
        return std::nullopt;
    // Modal to the window that asks, so that an open help window stays usable.
    QColorDialog dialog(initial, owner());
    dialog.setWindowModality(Qt::WindowModal);
    // A cancelled dialog and an invalid colour both give nullopt, so a caller never receives an
    // unusable colour.
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

QString RealAsk::picture(const QString &caption, const QString &folder)
{
    if (unattended_)
        return {};
    return TPictureChooser::choose(owner(), caption, folder);
}

QString RealAsk::folder(const QString &caption, const QString &start)
{
    if (unattended_)
        return {};
    return QFileDialog::getExistingDirectory(owner(), caption, start);
}

std::optional<QString> RealAsk::password(const QString &text, QObject *over)
{
    if (unattended_)
        return std::nullopt;
    bool ok = false;
    const QString typed = QInputDialog::getText(owner(over), QStringLiteral("Quillmere"), text,
                                                QLineEdit::Password, QString(), &ok);
    // Cancel gives nullopt, while OK with an empty field gives an empty string, so callers can
    // tell the two apart.
    if (!ok)
        return std::nullopt;
    return typed;
}

bool RealAsk::warning(const QString &text, QObject *over)
{
    if (unattended_) {
        qCInfo(lcShell, "Not asked, taken as No: %s", qPrintable(text));
        return false;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillmere"), text,
                    QMessageBox::Yes | QMessageBox::No, owner(over));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setWindowModality(Qt::WindowModal);
    return box.exec() == QMessageBox::Yes;
}

std::optional<Ask::Login> RealAsk::login(const QString &text, QObject *over)
{
    if (unattended_)
        return std::nullopt;
    // The dialog lives on the stack. Its label, fields and layout are its children and go with it
    // when the function returns.
    QDialog dialog(owner(over));
    dialog.setWindowTitle(QStringLiteral("Quillmere"));
    auto *form = new QFormLayout(&dialog);
    auto *label = new QLabel(text, &dialog);
    // Plain text, so the caller's text is never read as markup.
    label->setTextFormat(Qt::PlainText);
    form->addRow(label);
    auto *user = new QLineEdit(&dialog);
    auto *password = new QLineEdit(&dialog);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User name:"), user);
    form->addRow(QStringLiteral("Password:"), password);
    // Created without a parent; adding it to the form's layout reparents it to the dialog.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Both fields are returned as typed: untrimmed and possibly empty.
    return Login{user->text(), password->text()};
}

void RealAsk::details(const QString &caption, const QString &heading, const QStringList &lines,
                      QObject *over)
{
    if (unattended_) {
        qCInfo(lcShell, "Not shown: %s", qPrintable(heading));
        return;
    }
    // The heading and each line are escaped before any markup is added, so angle brackets and
    // ampersands in them show literally. The lines are joined by HTML breaks in the informative
    // text.
    QMessageBox box(QMessageBox::Information, caption,
                    QStringLiteral("<b>%1</b>").arg(heading.toHtmlEscaped()), QMessageBox::Ok,
                    owner(over));
    QStringList escaped;
    for (const QString &line : lines)
        escaped << line.toHtmlEscaped();
    box.setInformativeText(escaped.join(QStringLiteral("<br>")));
    box.exec();
}
