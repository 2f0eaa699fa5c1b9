/*
 * Hands out account passwords by signal, looking first in memory, then in the secret store through
 * the loaded mail module, and then asking the user through ask_. A password the user typed is
 * marked until accept writes it to the secret store, or until reject forgets it both in memory and
 * in the store. Callers therefore request a password, try it, and then accept or reject it.
 */
#include "mail/PasswordStore.h"

#include "app/Logging.h"
#include "mail/MailModule.h"

namespace {

const QString Service = QStringLiteral("Quillmere Mail");
const char Unkept[] = "Mail passwords are asked for and kept for this run only:";

} // namespace

PasswordStore::PasswordStore(bool useSecretStore, QObject *parent)
    : QObject(parent), useSecretStore_(useSecretStore)
{
}

void PasswordStore::request(const QString &accountKey)
{
    // A kept password is signalled before request returns.
    if (kept_.contains(accountKey)) {
        emit passwordReady(accountKey, kept_.value(accountKey));
        return;
    }
    if (!useSecretStore_) {
        askUser(accountKey);
        return;
    }
    const MailModule *module = MailModule::get();
    if (!module) {
        MailModule::warnUnloaded(lcMail(), Unkept);
        askUser(accountKey);
        return;
    }
    module->readSecret(Service, accountKey, this,
                       [this, accountKey](const std::optional<QString> &secret) {
                           // An empty or missing stored secret falls back to asking the user.
                           if (secret && !secret->isEmpty()) {
                               kept_.insert(accountKey, *secret);
                               emit passwordReady(accountKey, *secret);
                           } else {
                               askUser(accountKey);
                           }
                       });
}

void PasswordStore::askUser(const QString &accountKey)
{
    // Without an ask_ callback the answer counts as none given.
    const std::optional<QString> answer = ask_ ? ask_(accountKey) : std::nullopt;
    if (!answer) {
        emit passwordUnavailable(accountKey, tr("No password was given for %1.").arg(accountKey));
        return;
    }
    kept_.insert(accountKey, *answer);
    askedThisRun_.insert(accountKey);
    emit passwordReady(accountKey, *answer);
}

void PasswordStore::accept(const QString &accountKey)
{
    // remove returns whether the key was marked, so only a password typed this run is written, and
    // a second accept does nothing.
    if (!useSecretStore_ || !askedThisRun_.remove(accountKey) || !kept_.contains(accountKey))
        return;
    // Without a secret store the password simply stays in memory for the run.
    if (const MailModule *module = MailModule::get())
        module->writeSecret(Service, accountKey, kept_.value(accountKey), this);
    else
        MailModule::warnUnloaded(lcMail(), Unkept);
}

void PasswordStore::reject(const QString &accountKey)
{
    kept_.remove(accountKey);
    askedThisRun_.remove(accountKey);
    if (!useSecretStore_)
        return;
    if (const MailModule *module = MailModule::get())
        module->deleteSecret(Service, accountKey, this);
    else
        MailModule::warnUnloaded(lcMail(), Unkept);
}
