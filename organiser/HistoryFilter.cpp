/*
 * Filters the history store's two-level tree of days and pages down to the pages whose text
 * contains the typed words, as a proxy model. Matcher decides for each page. Pages of an all-ASCII
 * day are searched as raw bytes in the day's buffer, starting from the words' rarest byte. Other
 * pages are decoded and matched with Unicode case folding. While filtered, shown_ lists the shown
 * days in source order, each with the sorted source numbers of its shown pages; proxy rows are
 * positions in these lists, and page indexes point at the source's Day. Source inserts and
 * removals become the proxy's own notifications, and earlier_ keeps a stack of previous results so
 * deleting a typed letter restores them without a search.
 */
#include "organiser/HistoryFilter.h"

#include <QMimeData>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using Day = THistoryModel::Day;

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Lowercases ASCII letters only; folded ASCII words hold no capitals, so a page byte compared
// through this matches the words in either case.
char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// How often a byte stands in the pages' texts, roughly, per thousand: the words are looked for
// by their rarest byte. A letter counts its two cases.
int frequency(char c)
{
    static constexpr char letters[] = "etaoinsrhdlcumwfpgybvkjxqz";
    static constexpr int often[] = {100, 75, 70, 65, 60, 60, 55, 55, 40, 35, 35, 30, 25,
                                    25,  20, 20, 18, 18, 15, 13, 9,  7,  2,  2,  1,  1};
    // Only lowercase letters reach the table, because the words are folded; the strchr offset
    // indexes often, so 'e' gives 100 and 'x' gives 2.
    if (c >= 'a' && c <= 'z')
        return often[std::strchr(letters, c) - letters];
    if (c == ' ')
        return 150;
    if (c == '/' || c == '.')
        return 40;
    if (c == '-' || c == ':' || (c >= '0' && c <= '9'))
        return 20;
    return 5;
}

// Where one byte of the words, in either case, next stands.
class Anchor
{
public:
    Anchor(QByteArrayView text, char folded) : text_(text)
    {
        // variants_[1] is the capital of a lowercase byte; for any other byte both entries are
        // equal, and next() searches only once.
        variants_[0] = folded;
        variants_[1] = folded >= 'a' && folded <= 'z' ? char(folded - ('a' - 'A')) : folded;
    }

    // The first place from `from` to `last` that holds it; -1 when none does. Each case's next
    // place is kept, so a search that goes on from the last hit reads the text once.
    qsizetype next(qsizetype from, qsizetype last)
    {
        qsizetype best = -1;
        for (int i = 0; i < (variants_[0] == variants_[1] ? 1 : 2); ++i) {
            // A cached place before `from` is stale, so the text is searched again from `from`. A
            // cached place at or after it is reused, which is correct only while `last` is the
            // same on every call, as in findAscii's loops over one text and one set of words.
            if (found_[i] < from) {
                const void *at = from <= last ? std::memchr(text_.data() + from, variants_[i],
                                                            size_t(last - from + 1))
                                              : nullptr;
                // A miss is stored as last + 1, so later calls up to there never search again.
                // Example: looking for 'b' in "xabx" with last 3, next(0, 3) finds 2, and next(3,
                // 3) then searches byte 3 only and stores 4.
                found_[i] = at ? static_cast<const char *>(at) - text_.data() : last + 1;
            }
            // Of the two cases, the nearer place within last wins.
            if (found_[i] <= last && (best < 0 || found_[i] < best))
                best = found_[i];
        }
        return best;
    }

private:
    QByteArrayView text_;
    char variants_[2];
    qsizetype found_[2] = {-1, -1};
};

// The first place at or after `from` where the folded ASCII words stand in text, the ASCII
// letters compared without case; -1 when nowhere. The anchor looks for the words' byte at
// `pivot`.
qsizetype findAscii(QByteArrayView text, qsizetype from, QByteArrayView words, qsizetype pivot,
                    Anchor &anchor)
{
    // The last place the pivot byte can stand with all the words still inside the text: text size
    // 10 and words "abc" with pivot 1 give 8, the words then filling 7 to 9. Words longer than the
    // text make this less than from + pivot, so the anchor finds nothing.
    const qsizetype last = text.size() - words.size() + pivot;
    for (qsizetype at = anchor.next(from + pivot, last); at >= 0; at = anchor.next(at + 1, last)) {
        // Every hit is at least from + pivot, so start never falls before from.
        const char *start = text.data() + at - pivot;
        qsizetype i = 0;
        while (i < words.size() && lowered(start[i]) == words[i])
            ++i;
        if (i == words.size())
            return at - pivot;
    }
    return -1;
}

} // namespace

THistoryFilter::Matcher::Matcher(const QString &words)
    : folded_(words.toCaseFolded()), matcher_(words, Qt::CaseInsensitive)
{
    // Words that do not fold to plain ASCII leave ascii_ empty. Pages with other bytes then go
    // through exact(), and an all-ASCII page never matches.
    if (!isAscii(QByteArrayView(folded_.toUtf8())))
        return;
    ascii_ = folded_.toUtf8();
    // The pivot is the byte with the lowest frequency, and the first among equals: for "the box"
    // it is the letter x, frequency 2, at index 6.
    for (qsizetype i = 1; i < ascii_.size(); ++i) {
        if (frequency(ascii_[i]) < frequency(ascii_[pivot_]))
            pivot_ = i;
    }
}

// The test the page's own text decides: case folded as Unicode folds it.
bool THistoryFilter::Matcher::exact(QByteArrayView page) const
{
    // Decodes the whole page to UTF-16 before matching, unlike the byte search.
    return matcher_.indexIn(THistoryModel::textOf(page)) >= 0;
}

bool THistoryFilter::Matcher::matches(QByteArrayView page) const
{
    // Empty words match every page.
    if (folded_.isEmpty())
        return true;
    // A letter outside ASCII may fold to one inside it (the Kelvin sign to "k"), so only a
    // plain ASCII page is settled by comparing bytes.
    if (!isAscii(page))
        return exact(page);
    return holdsAscii(page);
}

bool THistoryFilter::Matcher::holdsAscii(QByteArrayView page) const
{
    // Folded words with a byte outside ASCII are taken as absent from a page that is all ASCII,
    // without reading it.
    if (ascii_.isEmpty())
        return false;
    // A new anchor for each page, because its cache belongs to one text.
    Anchor anchor(page, ascii_[pivot_]);
    return findAscii(page, 0, ascii_, pivot_, anchor) >= 0;
}

std::vector<quint32> THistoryFilter::Matcher::pagesOf(const Day &day) const
{
    std::vector<quint32> pages;
    // A day holding any non-ASCII page, or words outside ASCII, is tested page by page, with
    // matches() choosing the byte or decoded test for each page.
    if (!day.ascii || ascii_.isEmpty()) {
        for (int page = 0; page < day.pageCount(); ++page) {
            if (matches(day.page(page)))
                pages.push_back(quint32(page));
        }
        return pages;
    }
    // The whole day at once: from each place the words stand to the page that holds them,
    // then on from that page's end.
    const QByteArrayView bytes(day.bytes);
    Anchor anchor(bytes, ascii_[pivot_]);
    int page = 0;
    qsizetype from = 0;
    while (page < day.pageCount()) {
        // Each search starts where the next unchecked page begins, so the anchor's cache carries
        // across pages and the day's buffer is read once.
        const qsizetype at = findAscii(bytes, from, ascii_, pivot_, anchor);
        if (at < 0)
            break;
        // Moves to the page holding the hit; pages ending at or before it, empty ones included,
        // hold no start of the words.
        while (day.ends[page] <= quint32(at))
            ++page;
        // Found across the end of a page: that page holds the words nowhere later either.
        if (at + ascii_.size() <= qsizetype(day.ends[page]))
            pages.push_back(quint32(page));
        // Later hits inside this page would add nothing, so the search resumes at the next page's
        // first byte.
        from = day.ends[page];
        ++page;
    }
    return pages;
}

std::vector<quint32> THistoryFilter::Matcher::narrow(const Day &day,
                                                     const std::vector<quint32> &pages) const
{
    std::vector<quint32> kept;
    for (const quint32 page : pages) {
        const QByteArrayView text = day.page(int(page));
        // An all-ASCII day's pages skip the per-page ASCII check in matches(); with words outside
        // ASCII, none of them is kept.
        if (day.ascii ? holdsAscii(text) : matches(text))
            kept.push_back(page);
    }
    return kept;
}

THistoryFilter::THistoryFilter(QObject *parent) : QAbstractProxyModel(parent) {}

void THistoryFilter::setSourceModel(QAbstractItemModel *source)
{
    // The reset brackets both the swap of sources and the rebuild of shown_, so a view never sees
    // one without the other.
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    shown_.clear();
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                &THistoryFilter::sourceAboutToBeReset);
        connect(source, &QAbstractItemModel::modelReset, this, &THistoryFilter::sourceReset);
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                &THistoryFilter::sourceRowsAboutToBeInserted);
        connect(source, &QAbstractItemModel::rowsInserted, this,
                &THistoryFilter::sourceRowsInserted);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &THistoryFilter::sourceRowsAboutToBeRemoved);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &THistoryFilter::sourceRowsRemoved);
        // Words set before a source arrived filter the new source at once.
        if (filtered_)
            shown_ = search(matcher_);
    }
    endResetModel();
}

const THistoryModel *THistoryFilter::history() const
{
    // The cast is unchecked, so the source must be the history model; every method here reads its
    // days directly.
    return static_cast<const THistoryModel *>(sourceModel());
}

std::vector<THistoryFilter::Shown> THistoryFilter::search(const Matcher &matcher) const
{
    std::vector<Shown> shown;
    if (!history())
        return shown;
    // A day is shown because of its pages, never because of its own text.
    for (int row = 0; row < history()->dayCount(); ++row) {
        const Day &day = history()->day(row);
        // A top-level row that is not a date is never shown while words are set.
        if (!day.date)
            continue;
        std::vector<quint32> pages = matcher.pagesOf(day);
        if (!pages.empty())
            shown.push_back({&day, std::move(pages)});
    }
    return shown;
}

THistoryFilter::Earlier THistoryFilter::pack(const QString &folded, const std::vector<Shown> &shown)
{
    Earlier earlier{folded, {}};
    earlier.days.reserve(shown.size());
    for (const Shown &day : shown) {
        // One bit per page, rounded up to whole words: 130 pages take 3 words, and page 70 sets
        // bit 6 of word 1.
        std::vector<quint64> bits(size_t(day.day->pageCount() + 63) / 64);
        for (const quint32 page : day.pages)
            bits[page / 64] |= quint64(1) << (page % 64);
        earlier.days.push_back({day.day, std::move(bits)});
    }
    return earlier;
}

std::vector<THistoryFilter::Shown> THistoryFilter::unpack(const Earlier &earlier)
{
    std::vector<Shown> shown;
    shown.reserve(earlier.days.size());
    for (const auto &[day, bits] : earlier.days) {
        std::vector<quint32> pages;
        for (size_t word = 0; word < bits.size(); ++word) {
            // Clearing the lowest set bit on each turn and counting trailing zeros yields the page
            // numbers in ascending order, the order shown_ keeps.
            for (quint64 rest = bits[word]; rest; rest &= rest - 1)
                pages.push_back(quint32(word * 64 + size_t(std::countr_zero(rest))));
        }
        shown.push_back({day, std::move(pages)});
    }
    return shown;
}

void THistoryFilter::setWords(const QString &words)
{
    // Setting the same words again leaves the model as it is, without a reset.
    if (words == words_)
        return;
    const QString folded = words.toCaseFolded();
    Matcher matcher(words);
    std::vector<Shown> shown;
    // earlier_ works as a stack with the shortest words at the bottom. Example: typing "ne",
    // "new", "news" pushes the results for "ne" and "new"; going back to "new" restores its
    // results and pops that entry and all above it, leaving "ne".
    const auto back = std::find_if(earlier_.begin(), earlier_.end(),
                                   [&folded](const Earlier &e) { return e.folded == folded; });
    if (filtered_ && !words.isEmpty() && back != earlier_.end()) {
        // A letter deleted: the words typed before show what they showed then.
        shown = unpack(*back);
        earlier_.erase(back, earlier_.end());
    } else if (filtered_ && folded.contains(foldedWords_)) {
        // Every page holding the new words holds the old ones too: only those shown are tested.
        for (const Shown &day : shown_) {
            std::vector<quint32> pages = matcher.narrow(*day.day, day.pages);
            if (!pages.empty())
                shown.push_back({day.day, std::move(pages)});
        }
        // At most EarlierMost states are kept; the oldest is dropped first. The state being left
        // is packed before shown_ is replaced below.
        if (earlier_.size() == EarlierMost)
            earlier_.erase(earlier_.begin());
        earlier_.push_back(pack(foldedWords_, shown_));
    } else {
        // Words that neither grew from nor went back to earlier ones make every stored state
        // useless, so the whole history is searched.
        earlier_.clear();
        if (!words.isEmpty())
            shown = search(matcher);
    }
    if (words.isEmpty())
        earlier_.clear();
    // The search above ran before the reset began; views are told only around the swap of the new
    // state.
    beginResetModel();
    words_ = words;
    foldedWords_ = folded;
    matcher_ = std::move(matcher);
    filtered_ = !words.isEmpty();
    shown_ = std::move(shown);
    endResetModel();
}

const THistoryModel::Day *THistoryFilter::dayAt(int proxyRow) const
{
    // Unfiltered, a proxy row equals the source row.
    return filtered_ ? shown_[size_t(proxyRow)].day : &history()->day(proxyRow);
}

size_t THistoryFilter::shownBefore(int sourceRow) const
{
    // Binary search over shown_, which stays sorted by source row: with shown rows 2, 5 and 9,
    // source row 5 gives 1 and row 6 gives 2.
    return size_t(std::partition_point(
                      shown_.begin(), shown_.end(),
                      [sourceRow](const Shown &shown) { return shown.day->row < sourceRow; }) -
                  shown_.begin());
}

int THistoryFilter::rowOf(const Day *day) const
{
    if (!filtered_)
        return day->row;
    const size_t at = shownBefore(day->row);
    // A day is hidden when its place in shown_ holds another day or lies past the end.
    return at < shown_.size() && shown_[at].day == day ? int(at) : -1;
}

QModelIndex THistoryFilter::index(int row, int column, const QModelIndex &parent) const
{
    // Bounds are checked against rowCount, so a stale row gets an invalid index.
    if (column != 0 || row < 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, 0);
    // A page's index carries the source's Day of its parent, the same pointer the source model
    // puts in its own page indexes.
    return createIndex(row, 0, dayAt(parent.row()));
}

// As in the source, a top-level index carries no pointer and a page's points at its day.
QModelIndex THistoryFilter::parent(const QModelIndex &child) const
{
    const auto *day = child.isValid() ? static_cast<const Day *>(child.internalPointer()) : nullptr;
    if (!day)
        return {};
    // The day's proxy row is looked up on each call, so a page's parent follows the day as shown
    // days come and go.
    const int row = rowOf(day);
    return row < 0 ? QModelIndex() : createIndex(row, 0);
}

int THistoryFilter::rowCount(const QModelIndex &parent) const
{
    if (!history())
        return 0;
    if (!parent.isValid())
        return filtered_ ? int(shown_.size()) : history()->dayCount();
    // A page has no rows, and neither does any column other than 0.
    if (parent.column() != 0 || parent.internalPointer())
        return 0;
    return filtered_ ? int(shown_[size_t(parent.row())].pages.size())
                     : dayAt(parent.row())->pageCount();
}

int THistoryFilter::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() && parent.internalPointer() ? 0 : 1;
}

bool THistoryFilter::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

// Asked for every page a tree view lays out: answered without mapping the page.
Qt::ItemFlags THistoryFilter::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    return index.internalPointer() ? flags | Qt::ItemNeverHasChildren : flags;
}

QModelIndex THistoryFilter::mapToSource(const QModelIndex &proxyIndex) const
{
    // Indexes of other models, and any index before a source is set, map to nothing.
    if (!proxyIndex.isValid() || proxyIndex.model() != this || !history())
        return {};
    const auto *day = static_cast<const Day *>(proxyIndex.internalPointer());
    if (!day)
        return history()->index(dayAt(proxyIndex.row())->row, 0);
    const int dayRow = rowOf(day);
    if (dayRow < 0)
        return {};
    // Filtered, the proxy row is a position in the day's shown pages, and the stored number is the
    // source row: with shown pages 3, 7 and 12, proxy row 1 maps to source page 7.
    const int page =
        filtered_ ? int(shown_[size_t(dayRow)].pages[size_t(proxyIndex.row())]) : proxyIndex.row();
    return history()->index(page, 0, history()->index(day->row, 0));
}

QModelIndex THistoryFilter::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const auto *owner = static_cast<const Day *>(sourceIndex.internalPointer());
    if (!owner) {
        const int row = rowOf(&history()->day(sourceIndex.row()));
        return row < 0 ? QModelIndex() : createIndex(row, 0);
    }
    const int dayRow = rowOf(owner);
    if (dayRow < 0)
        return {};
    if (!filtered_)
        return createIndex(sourceIndex.row(), 0, owner);
    const std::vector<quint32> &pages = shown_[size_t(dayRow)].pages;
    // The reverse lookup searches the sorted page numbers: source page 7 gives proxy row 1, and
    // page 8 is hidden and maps to nothing.
    const auto at = std::lower_bound(pages.begin(), pages.end(), quint32(sourceIndex.row()));
    if (at == pages.end() || *at != quint32(sourceIndex.row()))
        return {};
    return createIndex(int(at - pages.begin()), 0, owner);
}

QMimeData *THistoryFilter::mimeData(const QModelIndexList &indexes) const
{
    // A drop target takes the dragged node's text and cuts the address out of it itself.
    auto *mime = QAbstractProxyModel::mimeData(indexes);
    if (mime && !indexes.isEmpty())
        mime->setText(indexes.first().data().toString());
    return mime;
}

void THistoryFilter::sourceAboutToBeReset()
{
    // The proxy resets together with the source; the rebuild waits until the source has finished.
    beginResetModel();
}

void THistoryFilter::sourceReset()
{
    shown_.clear();
    // Stored states point at days the reset may have destroyed, so they are dropped with shown_.
    earlier_.clear();
    if (filtered_)
        shown_ = search(matcher_);
    endResetModel();
}

// Without words the tree is the source's, change for change. With words a change is worked
// out here at once: a page added is tested, a page removed leaves the others' numbers shifted.
void THistoryFilter::sourceRowsAboutToBeInserted(const QModelIndex &parent, int first, int last)
{
    // Filtered inserts are announced only after they happen, once the new rows have been tested,
    // so nothing begins here.
    if (!filtered_)
        beginInsertRows(mapFromSource(parent), first, last);
}

void THistoryFilter::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    // Any insert outdates the page numbers and sets of days that the stored states describe.
    earlier_.clear();
    if (!filtered_)
        endInsertRows();
    else if (!parent.isValid())
        daysInserted(first, last);
    else
        pagesInserted(history()->day(parent.row()), first, last);
}

void THistoryFilter::daysInserted(int first, int last)
{
    std::vector<Shown> found;
    for (int row = first; row <= last; ++row) {
        const Day &day = history()->day(row);
        // A top-level row that is not a date gets no pages and stays hidden.
        std::vector<quint32> pages = day.date ? matcher_.pagesOf(day) : std::vector<quint32>();
        if (!pages.empty())
            found.push_back({&day, std::move(pages)});
    }
    if (found.empty())
        return;
    // New days go where their source rows fall among the shown days: with shown rows 0 and 4 and
    // new rows 5 and 6 both matching, proxy rows 2 and 3 are inserted.
    const size_t at = shownBefore(first);
    beginInsertRows({}, int(at), int(at + found.size()) - 1);
    shown_.insert(shown_.begin() + qsizetype(at), std::make_move_iterator(found.begin()),
                  std::make_move_iterator(found.end()));
    endInsertRows();
}

void THistoryFilter::pagesInserted(const Day &day, int first, int last)
{
    std::vector<quint32> found;
    // Pages of a row that is not a date are never tested, so such a row stays hidden.
    for (int page = first; day.date && page <= last; ++page) {
        if (matcher_.matches(day.page(page)))
            found.push_back(quint32(page));
    }
    const int dayRow = rowOf(&day);
    // A day hidden until now appears with only the new pages that match.
    if (dayRow < 0) {
        if (found.empty())
            return;
        const size_t at = shownBefore(day.row);
        beginInsertRows({}, int(at), int(at));
        shown_.insert(shown_.begin() + qsizetype(at), Shown{&day, std::move(found)});
        endInsertRows();
        return;
    }
    std::vector<quint32> &pages = shown_[size_t(dayRow)].pages;
    // Shown pages at or after the insert point moved down in the source by the number inserted.
    // Their proxy rows do not change, so their numbers are shifted without a notification.
    // Example: shown pages 1 and 4, with pages 2 and 3 inserted and page 3 matching: 4 becomes 6,
    // and 3 goes in at proxy row 1, giving 1, 3, 6.
    const auto at = std::lower_bound(pages.begin(), pages.end(), quint32(first));
    for (auto later = at; later != pages.end(); ++later)
        *later += quint32(last - first + 1);
    if (found.empty())
        return;
    const int from = int(at - pages.begin());
    beginInsertRows(createIndex(dayRow, 0), from, from + int(found.size()) - 1);
    pages.insert(at, found.begin(), found.end());
    endInsertRows();
}

void THistoryFilter::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    // Removals drop the stored states, whose day pointers and page numbers they may outdate.
    earlier_.clear();
    // Unfiltered, the proxy removes exactly the source's rows, and sourceRowsRemoved ends the
    // removal.
    if (!filtered_)
        beginRemoveRows(mapFromSource(parent), first, last);
    else if (!parent.isValid())
        daysAboutToBeRemoved(first, last);
    else
        pagesAboutToBeRemoved(history()->day(parent.row()), first, last);
}

void THistoryFilter::daysAboutToBeRemoved(int first, int last)
{
    const size_t from = shownBefore(first);
    // While the source still holds them, the shown days with rows first to last lie between these
    // two places: shown rows 1, 3 and 8 with rows 2 to 5 removed give 1 and 2, so proxy row 1 is
    // removed.
    const size_t to = shownBefore(last + 1);
    if (from == to)
        return;
    beginRemoveRows({}, int(from), int(to) - 1);
    shown_.erase(shown_.begin() + qsizetype(from), shown_.begin() + qsizetype(to));
    endRemoveRows();
}

void THistoryFilter::pagesAboutToBeRemoved(const Day &day, int first, int last)
{
    const int dayRow = rowOf(&day);
    if (dayRow < 0)
        return;
    std::vector<quint32> &pages = shown_[size_t(dayRow)].pages;
    const auto from = std::lower_bound(pages.begin(), pages.end(), quint32(first));
    // The shown pages numbered first to last, found by binary search in the sorted numbers.
    const auto to = std::upper_bound(from, pages.end(), quint32(last));
    if (from == to)
        return;
    // A day without pages that hold the words goes with its last one.
    if (from == pages.begin() && to == pages.end()) {
        beginRemoveRows({}, dayRow, dayRow);
        shown_.erase(shown_.begin() + dayRow);
        endRemoveRows();
        return;
    }
    beginRemoveRows(createIndex(dayRow, 0), int(from - pages.begin()), int(to - pages.begin()) - 1);
    pages.erase(from, to);
    endRemoveRows();
}

void THistoryFilter::sourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (!filtered_) {
        endRemoveRows();
        return;
    }
    // Days were already dropped before the source removed them, and the source renumbers its
    // remaining days itself.
    if (!parent.isValid())
        return;
    const int dayRow = rowOf(&history()->day(parent.row()));
    if (dayRow < 0)
        return;
    std::vector<quint32> &pages = shown_[size_t(dayRow)].pages;
    // The removed numbers were erased beforehand, so every number above first is also above last
    // and shifts down by the count: shown pages 1, 4 and 9 with pages 3 to 5 removed become 1 and
    // 6.
    for (auto later = std::upper_bound(pages.begin(), pages.end(), quint32(first));
         later != pages.end(); ++later)
        *later -= quint32(last - first + 1);
}
