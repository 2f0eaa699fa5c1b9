#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Contacts from vCard files (.vcf), the format every address book exports: the display name
// and the e-mail addresses of each card; everything else on a card is passed over. Read are
// vCard 2.1 (quoted-printable with soft line breaks, CHARSET, BASE64), 3.0 and 4.0 (folded
// lines, backslash escapes), several cards per file, properties with groups and parameters.
namespace VCard {

struct Contact
{
    QString name;
    QStringList addresses;
};

struct Cards
{
    QList<Contact> contacts; // the cards with at least one e-mail address
    int withoutAddress = 0;  // whole cards left out because they hold no e-mail address
};

struct ReadResult
{
    Cards cards;
    std::optional<QString> error;
};

Cards parse(const QByteArray &bytes);
ReadResult read(const QString &path);

} // namespace VCard
