/*
 * Keeps the address book as "name | address" lines in a QStringListModel, loaded from and written
 * back to MailAddr.MLS under appDir. add refuses an entry whose upper-cased text is already
 * present, and importVCard feeds every card address through add, counting per contact rather than
 * per address. split undoes entryText and also accepts lines typed by hand.
 */
#include "mail/AddressBook.h"

#include "app/CaseFold.h"
#include "app/TextFile.h"
#include "mail/VCard.h"

#include <QFileInfo>

AddressBook::AddressBook(const QString &appDir) : appDir_(appDir) {}

QString AddressBook::path() const
{
    return TextFile::resolveNoCase(appDir_, QStringLiteral("MailAddr.MLS"));
}

bool AddressBook::LoadEMailList()
{
    const TextFile::ReadResult read = TextFile::readLines(path());
    // A missing file and a read error both give false, and the model keeps what it held.
    if (!read.exists || read.error)
        return false;
    model_.setStringList(read.lines);
    return true;
}

std::optional<QString> AddressBook::SaveEMailList() const
{
    return TextFile::writeLines(path(), entries());
}

bool AddressBook::ChkDuplicates(const QString &upperEntry) const
{
    const QStringList list = entries();
    // The whole entry is compared, name and address together, so the same address under another
    // name is added again.
    return std::any_of(list.begin(), list.end(),
                       [&](const QString &entry) { return CaseFold::upper(entry) == upperEntry; });
}

bool AddressBook::add(const QString &name, const QString &address)
{
    const QString entry = entryText(name, address);
    if (ChkDuplicates(CaseFold::upper(entry)))
        return false;
    const int row = model_.rowCount();
    model_.insertRows(row, 1);
    model_.setData(model_.index(row), entry);
    return true;
}

void AddressBook::remove(int row)
{
    model_.removeRows(row, 1);
}

std::optional<QString> AddressBook::importVCard(const QString &vcfPath, ImportCounts *counts)
{
    const VCard::ReadResult read = VCard::read(vcfPath);
    if (read.error)
        return read.error;
    ImportCounts done;
    done.withoutAddress = read.cards.withoutAddress;
    for (const VCard::Contact &contact : read.cards.contacts) {
        bool added = false;
        for (const QString &address : contact.addresses)
            added = add(contact.name, address) || added;
        // A contact with two addresses, one of them new, counts once as added. Only when all of
        // its addresses were known does it count as a duplicate.
        ++(added ? done.added : done.duplicates);
    }
    // counts is filled only when the file could be read.
    if (counts)
        *counts = done;
    return std::nullopt;
}

QString AddressBook::importMessage(const ImportCounts &counts, const QString &vcfPath)
{
    const QString name = QFileInfo(vcfPath).fileName();
    if (counts.cards() == 0)
        return QStringLiteral("%1 holds no contacts: it is empty or not a vCard file.").arg(name);
    return QStringLiteral("From %1: %2 contact(s) added, %3 skipped as already in the address "
                          "book, %4 left out because they have no e-mail address.")
        .arg(name)
        .arg(counts.added)
        .arg(counts.duplicates)
        .arg(counts.withoutAddress);
}

QString AddressBook::entryText(const QString &name, const QString &address)
{
    return name + QStringLiteral(" | ") + address;
}

AddressBook::Entry AddressBook::split(const QString &entry)
{
    // Splitting at the last separator turns "A | B | c@d" into the name "A | B" and the address
    // "c@d".
    const int separator = entry.lastIndexOf(QStringLiteral(" | "));
    if (separator >= 0)
        return {entry.left(separator), entry.mid(separator + 3)};
    // Lines written by hand may lack the blanks: the bar alone splits, a blank beside it goes.
    const int bar = entry.lastIndexOf(u'|');
    // A line with no bar at all is taken as a bare address with an empty name.
    if (bar < 0)
        return {QString(), entry};
    QString name = entry.left(bar);
    QString address = entry.mid(bar + 1);
    // Only one blank is dropped on each side: "Ann  |x" keeps the name "Ann ".
    if (name.endsWith(u' '))
        name.chop(1);
    if (address.startsWith(u' '))
        address.remove(0, 1);
    return {name, address};
}
