#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <atomic>

// What the mail worker and the session and messages objects hand each other across threads.

// A fetched message as the message list shows it, and once downloaded, its text and the files
// its attachments were stored in.
struct MailMessageInfo
{
    QString uid;
    QString origDisplayName;
    QString origAddress;
    QString subject;
    QDateTime dateReceived;
    QString recipAddress;
    QString recipDisplayName;
    bool unread = false;

    bool downloaded = false;
    // Set when the message was downloaded but not opened, and why: it stays listed and can be
    // deleted.
    QString refusal;
    QString noteText;
    QStringList attachmentPaths;
};

// The compose buffer, sent to one recipient.
struct MailOutgoing
{
    QString senderAddress;
    QString recipAddress;
    QString recipDisplayName;
    QString subject;
    QString noteText;
    QStringList attachmentPaths;
};

Q_DECLARE_METATYPE(MailMessageInfo)
Q_DECLARE_METATYPE(MailOutgoing)

// The network steps, as failures name them.
enum class MailOperation { SignOn, Fetch, Download, MarkRead, Send, Delete };
Q_DECLARE_METATYPE(MailOperation)

// Shared by the session on the user interface thread and the worker on the mail thread: a step
// whose epoch is below the cancel epoch gives up, and a server silent for longer than the limit
// is given up too.
struct MailControl
{
    std::atomic<quint64> cancelEpoch{0};
    std::atomic<quint64> stepEpoch{0};
    std::atomic<qint64> limitMs{30000};
    bool cancelled() const { return stepEpoch.load() < cancelEpoch.load(); }
};

// Why a network step failed, and what it did to the connection.
struct MailFailure
{
    QString message;
    // Sign-on only: the server refused the user name or password, so asking again may help.
    bool passwordRefused = false;
    // The connection broke or was cancelled and has been dropped.
    bool connectionLost = false;
};
