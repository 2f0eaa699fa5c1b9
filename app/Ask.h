#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QObject;

// Every question, chooser and error box the program puts to the user goes through this one
// interface: the program answers with real dialogs (RealAsk), tests with queued answers.
// Pages and dialogs take it by reference in their constructors.
class Ask
{
public:
    virtual ~Ask() = default;

    // A Yes/No message box captioned "Quillmere"; true for Yes. A question that belongs to one
    // window names it in over (a widget), and comes in front of it even when that window stays
    // on top; without it, the question stands over the active window.
    virtual bool question(const QString &text, QObject *over = nullptr) = 0;
    // The application's standard error box.
    virtual void error(const QString &text) = 0;
    virtual void information(const QString &text) = 0;

    // The choosers return an empty path (or nothing) when the user cancels.
    // filters: "Bookmark files (*.html *.htm)" entries; chosenFilter receives the one used.
    virtual QString openFile(const QString &caption, const QString &folder,
                             const QStringList &filters) = 0;
    virtual QString saveFile(const QString &caption, const QString &proposed,
                             const QStringList &filters, QString *chosenFilter = nullptr) = 0;
    virtual std::optional<QColor> color(const QColor &initial) = 0;
    // An existing picture file of a format the program can read.
    virtual QString picture(const QString &caption, const QString &folder) = 0;
    virtual QString folder(const QString &caption, const QString &start) = 0;
    // A password typed in a hidden field; nothing when the user declines. over as for question.
    virtual std::optional<QString> password(const QString &text, QObject *over = nullptr) = 0;

    // A Yes/No warning before a risk the user may take (a certificate nobody vouches for): No,
    // the safe answer, is the default. over as for question.
    virtual bool warning(const QString &text, QObject *over = nullptr) = 0;
    // A user name and a hidden password for a site that asks for them; nothing when the user
    // declines. over as for question.
    struct Login
    {
        QString user;
        QString password;
    };
    virtual std::optional<Login> login(const QString &text, QObject *over = nullptr) = 0;
    // Facts about something under a bold heading, one "Name: value" line each, in a box
    // captioned caption. over as for question.
    virtual void details(const QString &caption, const QString &heading, const QStringList &lines,
                         QObject *over = nullptr) = 0;
};
