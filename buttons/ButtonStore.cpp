/*
 * Holds the 34 web-site button assignments as rows of a QStandardItemModel and converts them to
 * and from the "number##address" lines of WebButtons.Ini. A row's enabled flag means assigned,
 * AddressRole holds the address and the tooltip the hint. readButtonFile records whether the file
 * could be read, and SaveButtonFields refuses to write while that last reading failed, so a
 * successful read must come before a save. Each public change ends in the changed signal.
 */
#include "buttons/ButtonStore.h"

#include "app/TextFile.h"

#include <algorithm>

namespace {
const QString Separator = QStringLiteral("##");

// Blanks and control characters alone do not make an address.
bool holdsText(const QString &text)
{
    // Any code above 0x20 counts, so "  \t" is not an address but " a " is.
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() > 0x20; });
}

QString withoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}
} // namespace

std::optional<TButtonStore::Line> TButtonStore::parseLine(const QString &line)
{
    const qsizetype at = line.indexOf(Separator);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const int number = line.left(at).trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Only the first "##" splits: "3##a##b" gives 3 and "a##b", " 12 ##x" gives 12, while "x##y"
    // or "0x3##y" gives nothing. The number is not range-checked here.
    return Line{number, line.mid(at + Separator.size())};
}

QStringList TButtonStore::fileLines(const QStringList &addresses)
{
    QStringList lines;
    // Texts past the 34th are dropped; numbering follows the position, so ["a", "", "c"] gives
    // "1##a" and "3##c".
    const qsizetype count = std::min<qsizetype>(addresses.size(), ButtonCount);
    for (qsizetype index = 0; index < count; ++index) {
        if (holdsText(addresses.at(index)))
            lines << QString::number(index + 1) + Separator +
                         withoutLineBreaks(addresses.at(index));
    }
    return lines;
}

std::optional<QString> TButtonStore::SaveButtonFields(const QString &appDir,
                                                      const QStringList &addresses)
{
    // readError_ is set by the most recent readButtonFile, so a failed read blocks saving until a
    // later read succeeds.
    if (readError_)
        return TextFile::unreadRefusal(*readError_);
    return TextFile::writeLines(TextFile::resolveNoCase(appDir, FileName), fileLines(addresses));
}

TButtonStore::TButtonStore()
{
    for (int number = 1; number <= ButtonCount; ++number) {
        auto *row = new QStandardItem(QString::number(number));
        row->setEditable(false);
        row->setEnabled(false);
        row->setData(QString(), AddressRole);
        model_.appendRow(row);
    }
}

QStandardItem *TButtonStore::item(int number) const
{
    if (number < 1 || number > ButtonCount)
        return nullptr;
    return model_.item(number - 1);
}

QString TButtonStore::ButtonAddress(int number) const
{
    const QStandardItem *row = item(number);
    return row ? row->data(AddressRole).toString() : QString();
}

bool TButtonStore::isAssigned(int number) const
{
    const QStandardItem *row = item(number);
    return row && row->isEnabled();
}

QString TButtonStore::hint(int number) const
{
    const QStandardItem *row = item(number);
    return row ? row->toolTip() : QString();
}

TButtonStore::FileRead TButtonStore::readButtonFile(const QString &appDir)
{
    const TextFile::ReadResult file =
        TextFile::readLines(TextFile::resolveNoCase(appDir, FileName), TextFile::SettingsLimit);
    FileRead read;
    read.error = file.error;
    // Copied even when there is no error, so a good read lifts an earlier refusal.
    readError_ = file.error;
    for (const QString &line : file.lines) {
        // A line the assign dialog would never write is skipped, not allowed to end the load.
        if (const auto parsed = parseLine(line))
            read.lines << *parsed;
    }
    return read;
}

std::optional<QString> TButtonStore::LoadButtonBar(const QString &appDir)
{
    // The loops may dereference item() because the constructor made exactly ButtonCount rows.
    for (int number = 1; number <= ButtonCount; ++number)
        item(number)->setData(QString(), AddressRole);
    disableAll();
    const FileRead file = readButtonFile(appDir);
    // Out-of-range numbers are dropped by assign; a repeated number keeps the last line's address.
    for (const Line &line : file.lines)
        assign(line.number, line.address);
    // Sent even when the read failed, so views then show every button unassigned.
    emit changed();
    return file.error;
}

void TButtonStore::ResetButtonBar()
{
    // Addresses stay in AddressRole, but isAssigned reads the enabled flag, so every button counts
    // as unassigned.
    disableAll();
    emit changed();
}

void TButtonStore::AssignButton(int number, const QString &address)
{
    // Checked here as well so that an invalid number emits no changed signal.
    if (!item(number))
        return;
    assign(number, address);
    emit changed();
}

void TButtonStore::disableAll()
{
    for (int number = 1; number <= ButtonCount; ++number)
        item(number)->setEnabled(false);
}

void TButtonStore::assign(int number, const QString &address)
{
    QStandardItem *row = item(number);
    if (!row)
        return;
    // Each of these three setters notifies the model, so a listener on dataChanged may see up to
    // three updates for one assignment.
    row->setData(address, AddressRole);
    row->setToolTip(address);
    row->setEnabled(true);
}
