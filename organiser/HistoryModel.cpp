/*
 * Holds the browsing history as a two-level item model of days and their pages; a top-level row
 * counts as a date node when its day's date flag is set. A day keeps all its pages' UTF-8 text in
 * one buffer with a list of end offsets. It also keeps a flag saying whether every page added so
 * far was ASCII, which lets a byte search run over the buffer directly. Page indexes carry a
 * pointer to their Day and top-level indexes carry none. parent() relies on each Day's row being
 * kept equal to its position, which appendDays and removeRows maintain.
 */
#include "organiser/HistoryModel.h"

#include <QStringDecoder>
#include <algorithm>

QByteArrayView THistoryModel::Day::page(int index) const
{
    // Page i spans from the end of page i-1 to its own end: pages "ab" and "cde" give bytes
    // "abcde" with ends 2 and 5, so page 1 is bytes 2 to 5.
    const quint32 start = index == 0 ? 0 : ends[index - 1];
    return QByteArrayView(bytes).sliced(start, ends[index] - start);
}

void THistoryModel::Day::appendPage(QByteArrayView utf8)
{
    bytes.append(utf8);
    ends.append(quint32(bytes.size()));
    // Once a non-ASCII page arrives, the flag stays false; removePage does not set it back.
    if (ascii) {
        ascii = std::all_of(utf8.begin(), utf8.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }
}

void THistoryModel::Day::removePage(int index)
{
    const quint32 start = index == 0 ? 0 : ends[index - 1];
    const quint32 length = ends[index] - start;
    bytes.remove(start, length);
    ends.removeAt(index);
    // Later ends shift down by the removed length: ends 2, 5 and 9 without page 1 become 2 and 6.
    for (qsizetype i = index; i < ends.size(); ++i)
        ends[i] -= length;
}

THistoryModel::THistoryModel(QObject *parent) : QAbstractItemModel(parent) {}

THistoryModel::~THistoryModel() = default;

// A top-level index carries no pointer; a page's index points at its day.
const THistoryModel::Day *THistoryModel::dayOf(const QModelIndex &index) const
{
    return static_cast<const Day *>(index.internalPointer());
}

QModelIndex THistoryModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < dayCount() ? createIndex(row, 0) : QModelIndex();
    if (dayOf(parent) || parent.row() >= dayCount())
        return {};
    const Day &owner = day(parent.row());
    // Days are held by unique_ptr, so the Day pointer in a page's index stays valid while other
    // days are added or removed.
    return row < owner.pageCount() ? createIndex(row, 0, &owner) : QModelIndex();
}

QModelIndex THistoryModel::parent(const QModelIndex &child) const
{
    const Day *owner = child.isValid() ? dayOf(child) : nullptr;
    // The day's stored row must match its position for this parent to be right.
    return owner ? createIndex(owner->row, 0) : QModelIndex();
}

int THistoryModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return dayCount();
    if (parent.column() != 0 || dayOf(parent))
        return 0;
    return day(parent.row()).pageCount();
}

int THistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() && dayOf(parent) ? 0 : 1;
}

QString THistoryModel::textOf(QByteArrayView utf8)
{
    // With ConvertInitialBom, a leading byte order mark stays in the text as a character; other
    // pages decode directly.
    if (!utf8.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

QString THistoryModel::text(const QModelIndex &index) const
{
    if (const Day *owner = dayOf(index))
        return owner->pageText(index.row());
    return day(index.row()).text;
}

bool THistoryModel::isDate(const QModelIndex &index) const
{
    // A page is never a date, whatever its day's flag says.
    return !dayOf(index) && day(index.row()).date;
}

QVariant THistoryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const bool date = isDate(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index);
    case THistoryItem::KindRole:
        return date ? THistoryItem::DateNode : THistoryItem::PageEntry;
    case THistoryItem::PictureRole:
        return date ? THistoryItem::DatePicture : THistoryItem::EntryPicture;
    case THistoryItem::SelectedPictureRole:
        return date ? THistoryItem::DatePicture : THistoryItem::EntrySelectedPicture;
    case Qt::DecorationRole:
        return THistoryItem::icon(date ? THistoryItem::DateNode : THistoryItem::PageEntry);
    default:
        return {};
    }
}

Qt::ItemFlags THistoryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    // Told so, a tree view lays out a page without asking whether it is open.
    return dayOf(index) ? flags | Qt::ItemNeverHasChildren : flags;
}

bool THistoryModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A negative start, nothing to remove, or rows past the parent's count are refused without any
    // notification.
    if (row < 0 || count <= 0 || row + count > rowCount(parent))
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    if (parent.isValid()) {
        Day &owner = *days_[size_t(parent.row())];
        // Removing at the same index each time takes the following pages as they slide down.
        for (int i = 0; i < count; ++i)
            owner.removePage(row);
    } else {
        days_.erase(days_.begin() + row, days_.begin() + row + count);
        // Later days are renumbered so parent() and the filter find them at their new rows.
        for (size_t i = size_t(row); i < days_.size(); ++i)
            days_[i]->row = int(i);
    }
    endRemoveRows();
    return true;
}

void THistoryModel::appendDays(Days &days, size_t from, size_t to)
{
    if (from >= to)
        return;
    const int first = dayCount();
    beginInsertRows({}, first, first + int(to - from) - 1);
    for (size_t i = from; i < to; ++i) {
        // The row is set before the push, so it equals the day's new index; the caller's entries
        // from `from` to `to` are left null.
        days[i]->row = dayCount();
        days_.push_back(std::move(days[i]));
    }
    endInsertRows();
}

void THistoryModel::appendDay(const QString &text)
{
    Days one;
    one.push_back(std::make_unique<Day>());
    one.back()->text = text;
    appendDays(one, 0, 1);
}

void THistoryModel::appendPage(int dayRow, const QString &text)
{
    Day &owner = *days_[size_t(dayRow)];
    // The new page goes last, at the row equal to the old page count.
    beginInsertRows(index(dayRow, 0), owner.pageCount(), owner.pageCount());
    owner.appendPage(text.toUtf8());
    endInsertRows();
}
