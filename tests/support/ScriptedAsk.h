#pragma once

#include "app/Ask.h"

#include <QList>
#include <QQueue>

// Answers the program's questions from queues filled by the test, and records every text it
// was shown. An empty queue answers No and cancels choosers, as a user closing the box would.
class ScriptedAsk : public Ask
{
public:
    bool question(const QString &text, QObject *over = nullptr) override
    {
        questions << text;
        askedOver << over;
        return answers.isEmpty() ? defaultAnswer : answers.dequeue();
    }
    void error(const QString &text) override { errors << text; }
    void information(const QString &text) override { informations << text; }

    QString openFile(const QString &caption, const QString &, const QStringList &) override
    {
        return choose(caption);
    }
    QString saveFile(const QString &caption, const QString &proposed, const QStringList &filters,
                     QString *chosenFilter = nullptr) override
    {
        proposals << proposed;
        if (chosenFilter && !filterChoices.isEmpty())
            *chosenFilter = filters.value(filterChoices.dequeue());
        return choose(caption);
    }
    std::optional<QColor> color(const QColor &initial) override
    {
        choosers << QStringLiteral("colour");
        initialColors << initial;
        return colors.isEmpty() ? std::nullopt : colors.dequeue();
    }
    QString picture(const QString &caption, const QString &) override { return choose(caption); }
    QString folder(const QString &caption, const QString &) override { return choose(caption); }
    std::optional<QString> password(const QString &text, QObject *over = nullptr) override
    {
        passwordPrompts << text;
        askedOver << over;
        return passwords.isEmpty() ? std::nullopt : std::optional<QString>(passwords.dequeue());
    }

    bool warning(const QString &text, QObject *over = nullptr) override
    {
        warnings << text;
        askedOver << over;
        return answers.isEmpty() ? false : answers.dequeue();
    }
    std::optional<Login> login(const QString &text, QObject *over = nullptr) override
    {
        loginPrompts << text;
        askedOver << over;
        return logins.isEmpty() ? std::nullopt : std::optional<Login>(logins.dequeue());
    }
    void details(const QString &caption, const QString &heading, const QStringList &lines,
                 QObject * = nullptr) override
    {
        detailBoxes << Details{caption, heading, lines};
    }

    // Queued answers.
    QQueue<bool> answers;
    bool defaultAnswer = false;
    QQueue<QString> files;     // open, save, picture and folder choosers, in turn
    QQueue<int> filterChoices; // index of the filter a save chooser reports as used
    QQueue<std::optional<QColor>> colors;
    QQueue<QString> passwords;
    QQueue<Login> logins;

    // What was shown.
    QStringList questions;
    QList<QObject *> askedOver; // the window each question and password prompt named
    QStringList errors;
    QStringList informations;
    QStringList choosers;        // chooser captions, in order
    QStringList proposals;       // the names save choosers proposed
    QList<QColor> initialColors; // what each colour chooser was preset with
    QStringList passwordPrompts;
    QStringList warnings; // answered from answers, like questions, but No when it is empty
    QStringList loginPrompts;
    struct Details
    {
        QString caption;
        QString heading;
        QStringList lines;
    };
    QList<Details> detailBoxes;

private:
    QString choose(const QString &caption)
    {
        choosers << caption;
        return files.isEmpty() ? QString() : files.dequeue();
    }
};
