/*
 * Runs the sign-on on the user interface thread and hands every network step to a MailWorker on
 * the mail thread. SignOn loads the account and asks the PasswordStore for the password;
 * passwordReady posts the worker's sign-on, whose signals set or clear the session number and
 * accept or reject the stored password. Cancel and setTimeout act through the MailControl shared
 * with the worker, and pendingSteps_ counts the steps between stepQueued and stepFinished.
 */
#include "mail/MailSession.h"

#include "app/WorkerThread.h"
#include "mail/MailWorker.h"
#include "mail/PasswordStore.h"
#include "mail/SafeFileName.h"

#include <QDir>
#include <future>

MailSession::MailSession(const QString &appDir, PasswordStore *passwords, QObject *parent)
    : QObject(parent), appDir_(appDir), passwords_(passwords),
      control_(std::make_shared<MailControl>())
{
    qRegisterMetaType<MailMessageInfo>();
    qRegisterMetaType<QList<MailMessageInfo>>();
    qRegisterMetaType<MailOutgoing>();
    qRegisterMetaType<MailOperation>();
    // Certificate questions from the worker go through askOnUiThread, which blocks the mail thread
    // until the user answers or the step is cancelled.
    worker_ = new MailWorker(control_, [this](const QString &q) { return askOnUiThread(q); });
    // Whatever the worker waits on gives up at once, so the thread ends without delay.
    thread_ =
        std::make_unique<WorkerThread>(worker_, QStringLiteral("mail"), QThread::InheritPriority,
                                       [control = control_] { ++control->cancelEpoch; });
    connect(passwords_, &PasswordStore::passwordReady, this, &MailSession::passwordReady);
    connect(passwords_, &PasswordStore::passwordUnavailable, this,
            &MailSession::passwordUnavailable);
    connect(worker_, &MailWorker::signedOn, this, &MailSession::workerSignedOn);
    connect(worker_, &MailWorker::signOnFailed, this, &MailSession::workerSignOnFailed);
    connect(worker_, &MailWorker::connectionLost, this, &MailSession::connectionLost);
    connect(worker_, &MailWorker::stepFinished, this, &MailSession::stepFinished);
}

MailSession::~MailSession() = default;

void MailSession::setTimeout(int milliseconds)
{
    control_->limitMs = milliseconds;
}

int MailSession::timeout() const
{
    return int(control_->limitMs.load());
}

QString MailSession::attachmentFolder(const QString &uid) const
{
    return appDir_ + QStringLiteral("/Mail/") + SafeFileName::make(account_.key()) + u'/' +
           SafeFileName::make(uid);
}

void MailSession::SignOn()
{
    if (signingOn_)
        return;
    account_ = MailAccount::load(appDir_);
    if (!account_.isComplete()) {
        emit signOnFailed(tr("The mail account is not set up."));
        return;
    }
    signingOn_ = true;
    signOnEpoch_ = epoch(); // a Cancel while the password is asked for ends the sign-on too
    stepQueued();           // the sign-on counts as busy from the password question on
    // With no password needed, the sign-on goes on at once with an empty one; passwordReady takes
    // it because the key is the account just loaded.
    if (!account_.needsPassword()) {
        passwordReady(account_.key(), QString());
        return;
    }
    awaitedPasswordKey_ = account_.key();
    passwords_->request(awaitedPasswordKey_);
}

void MailSession::passwordReady(const QString &accountKey, const QString &password)
{
    if (!signingOn_ || accountKey != account_.key())
        return;
    awaitedPasswordKey_.clear();
    const MailAccount account = account_;
    // The epoch taken in SignOn goes with the step, so a Cancel made while the password was asked
    // for already counts against it.
    const quint64 epoch = signOnEpoch_;
    post([w = worker_, account, password, epoch] { w->signOn(account, password, epoch); });
}

void MailSession::passwordUnavailable(const QString &accountKey, const QString &reason)
{
    if (!signingOn_ || accountKey != awaitedPasswordKey_)
        return;
    awaitedPasswordKey_.clear();
    signingOn_ = false;
    // No worker step was posted, so the busy count taken in SignOn is given back here.
    stepFinished();
    emit signOnFailed(reason);
}

void MailSession::workerSignedOn()
{
    signingOn_ = false;
    passwords_->accept(account_.key());
    // Each sign-on gets the next number, never zero and never one used before.
    setSessionId(++lastSessionId_);
    emit signedOn(sessionId_);
}

void MailSession::workerSignOnFailed(const QString &message, bool passwordRefused)
{
    signingOn_ = false;
    // Only a refused password is dropped from the store; any other failure keeps it for the next
    // try.
    if (passwordRefused)
        passwords_->reject(account_.key());
    setSessionId(0);
    emit signOnFailed(message);
}

void MailSession::SignOff()
{
    stepQueued();
    post([w = worker_] { w->signOff(); });
    setSessionId(0);
    emit signedOff();
}

void MailSession::post(std::function<void()> step)
{
    thread_->post(std::move(step));
}

void MailSession::Cancel()
{
    // Every step running or queued under a lower epoch now reads as cancelled; steps queued later
    // take the new epoch from epoch().
    ++control_->cancelEpoch;
}

void MailSession::connectionLost()
{
    // After SignOff or a failed sign-on the number is already zero, so signedOff is not sent a
    // second time.
    if (sessionId_ == 0)
        return;
    setSessionId(0);
    emit signedOff();
}

void MailSession::stepQueued()
{
    // busyChanged fires only as the count leaves zero or comes back to it, not for each step.
    if (++pendingSteps_ == 1)
        emit busyChanged(true);
}

void MailSession::stepFinished()
{
    if (pendingSteps_ > 0 && --pendingSteps_ == 0)
        emit busyChanged(false);
}

void MailSession::setSessionId(qint64 id)
{
    if (sessionId_ == id)
        return;
    sessionId_ = id;
    emit sessionIDChanged(id);
}

bool MailSession::askOnUiThread(const QString &question)
{
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> future = answer->get_future();
    // The call is queued to this object's thread; with no question handler set, the answer is no.
    QMetaObject::invokeMethod(this, [this, question, answer] {
        answer->set_value(certificateQuestion_ && certificateQuestion_(question));
    });
    // Waits in short steps so that a Cancel, or the session going away, ends the wait.
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (control_->cancelled())
            return false;
    }
    // A queued call dropped before it runs destroys the promise with no value, and get then throws
    // future_error, which is read as no.
    try {
        return future.get();
    } catch (const std::future_error &) {
        return false;
    }
}
