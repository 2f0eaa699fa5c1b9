#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <optional>

class QLocalSocket;

// One program per program folder. The first program to claim a folder keeps a lock in it and
// listens on a local socket named after it, in a folder only its user may enter; a later start
// with the same folder hands its addresses to that program instead of running over the same
// files. Both ends make sure the other runs as the same user: the addresses may hold tokens.
// Claiming and handing over need no application object, so a later start needs no display.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role { First, Second };

    explicit SingleInstance(const QString &appDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path: the same for every spelling of the folder, different for others.
    // Empty when no private folder for it could be had (errorString() of listen says why).
    static QString serverName(const QString &appDir);

    // $XDG_RUNTIME_DIR, or a folder of this user's own in the temporary folder when it is unset or
    // not private: made with mode 0700 if missing; refused when another user owns it or others may
    // enter it. Returns the folder, or the reason in error.
    static QString socketFolder(QString *error = nullptr);

    // The user id of the process at the other end of a connected local socket, or -1.
    static qint64 peerUser(qintptr socketDescriptor);

    // First when this program now runs the folder (a lock left by a crash is taken over),
    // Second when another program does.
    Role claim();

    // For the First, once it is ready to open addresses: takes over a socket left by a crash and
    // takes later starts' addresses from then on. Until then later starts wait. errorString()
    // says why listening failed.
    void listen();
    QString errorString() const { return error_; }

    // For a Second: gives the addresses to the running program and waits until it has taken
    // them. Blocking, as nothing else is left to do. Returns the reason when it could not.
    std::optional<QString> handOver(const QStringList &addresses, int timeoutMs = 15000);

    // Lets the folder go: a later start from now on runs by itself.
    void release();

signals:
    // For the First: a later start's addresses, in the order it was given them.
    void addressesReceived(const QStringList &addresses);

private:
    bool otherProgramAnswers() const;
    void acceptConnections();
    void readRequest(QLocalSocket *socket);

    QString name_;
    QLockFile lock_;
    QLocalServer server_;
    QString error_;
};
