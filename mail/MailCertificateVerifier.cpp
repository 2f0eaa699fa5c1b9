/*
 * Wraps vmime's default certificate checker. The system authority bundle is loaded into it on the
 * first verification. A chain it rejects goes to the Ask callback, and a yes is remembered by the
 * SHA-1 fingerprint of the chain's first certificate, so that certificate passes without asking
 * again for the life of this object. A no, a missing callback or a chain without a usable X.509
 * certificate rethrows the original exception.
 */
#include "mail/MailCertificateVerifier.h"

#include <QFile>
#include <vmime/security/cert/X509Certificate.hpp>
#include <vmime/security/cert/certificateChain.hpp>
#include <vmime/security/cert/certificateException.hpp>

namespace {

using vmime::security::cert::X509Certificate;

// The system bundle of trusted authorities, as Debian keeps it.
std::vector<std::shared_ptr<X509Certificate>> systemAuthorities()
{
    std::vector<std::shared_ptr<X509Certificate>> roots;
    QFile bundle(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
    // An unreadable bundle gives an empty list of authorities.
    if (!bundle.open(QIODevice::ReadOnly))
        return roots;
    const QByteArray all = bundle.readAll();
    const QByteArray end = "-----END CERTIFICATE-----";
    qsizetype from = 0;
    // The bundle is cut after each END line; each piece runs from the previous cut, and pieces
    // that import does not read are skipped.
    for (qsizetype at = all.indexOf(end); at >= 0; at = all.indexOf(end, from)) {
        const QByteArray pem = all.mid(from, at + end.size() - from);
        from = at + end.size();
        if (auto cert = X509Certificate::import(
                reinterpret_cast<const vmime::byte_t *>(pem.constData()), size_t(pem.size())))
            roots.push_back(cert);
    }
    return roots;
}

std::string fingerprint(const std::shared_ptr<vmime::security::cert::certificateChain> &chain)
{
    if (!chain || chain->getCount() == 0)
        return {};
    auto cert = std::dynamic_pointer_cast<X509Certificate>(chain->getAt(0));
    if (!cert)
        return {};
    // The raw digest bytes serve as the set key; they are not meant as printable text.
    const vmime::byteArray sha = cert->getFingerprint(X509Certificate::DIGEST_SHA1);
    return std::string(sha.begin(), sha.end());
}

} // namespace

MailCertificateVerifier::MailCertificateVerifier(Ask ask)
    : checker_(std::make_shared<vmime::security::cert::defaultCertificateVerifier>()),
      ask_(std::move(ask))
{
}

void MailCertificateVerifier::verify(std::shared_ptr<vmime::security::cert::certificateChain> chain,
                                     const vmime::string &hostname)
{
    // The bundle's authorities cost megabytes of memory and a few milliseconds to read: a run
    // that never reaches a server over TLS pays nothing for them.
    if (!authoritiesLoaded_) {
        checker_->setX509RootCAs(systemAuthorities());
        authoritiesLoaded_ = true;
    }
    try {
        checker_->verify(chain, hostname);
    } catch (const vmime::security::cert::certificateException &e) {
        const std::string print = fingerprint(chain);
        // A certificate the user already accepted passes even though the check failed.
        if (!print.empty() && accepted_.count(print))
            return;
        const QString question =
            QStringLiteral("The certificate of the mail server %1 cannot be trusted (%2). "
                           "Connect to it all the same?")
                .arg(QString::fromStdString(hostname), QString::fromUtf8(e.what()));
        // Without a fingerprint the answer could not be remembered, so the failure stands without
        // asking.
        if (print.empty() || !ask_ || !ask_(question))
            throw;
        accepted_.insert(print);
    }
}
