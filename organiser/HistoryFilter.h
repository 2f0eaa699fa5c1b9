#pragma once

#include "organiser/HistoryModel.h"

#include <QAbstractProxyModel>
#include <QStringMatcher>
#include <vector>

// What the History tree shows of the store's model: the pages whose text holds the typed
// words, under their days. Pictures are the store's, from the one picture table.
// A million pages are searched straight in the days' UTF-8 buffers, and nothing is kept per
// page shown but its number: no mapping object per row, nothing at all without words.
class THistoryFilter : public QAbstractProxyModel
{
    Q_OBJECT
public:
    explicit THistoryFilter(QObject *parent = nullptr);

    // The source must be the history store's model.
    void setSourceModel(QAbstractItemModel *source) override;

    // Shows only the pages whose text contains words, ignoring case; empty shows everything.
    // The model is reset: selection and expanded days are the view's to put back. Words that
    // hold the last ones look only among the pages shown.
    void setWords(const QString &words);
    QString words() const { return words_; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // The words folded and ready to test a day's pages.
    class Matcher
    {
    public:
        explicit Matcher(const QString &words);
        // The numbers of the day's pages that hold the words, in order.
        std::vector<quint32> pagesOf(const THistoryModel::Day &day) const;
        // Those of pages that still hold the words.
        std::vector<quint32> narrow(const THistoryModel::Day &day,
                                    const std::vector<quint32> &pages) const;
        bool matches(QByteArrayView page) const;

    private:
        bool exact(QByteArrayView page) const;
        // For a page all in ASCII.
        bool holdsAscii(QByteArrayView page) const;

        QString folded_;
        QByteArray ascii_;    // the folded words when they are plain ASCII, else empty
        qsizetype pivot_ = 0; // the rarest of them, looked for first
        QStringMatcher matcher_;
    };

private:
    // A day with pages that hold the words, and those pages' numbers in the day.
    struct Shown
    {
        const THistoryModel::Day *day;
        std::vector<quint32> pages;
    };

    // What words typed before showed, a bit a page, while the words only grew from them; any
    // change to the history forgets them.
    struct Earlier
    {
        QString folded;
        std::vector<std::pair<const THistoryModel::Day *, std::vector<quint64>>> days;
    };
    static constexpr size_t EarlierMost = 64;
    static Earlier pack(const QString &folded, const std::vector<Shown> &shown);
    static std::vector<Shown> unpack(const Earlier &earlier);

    const THistoryModel *history() const;
    const THistoryModel::Day *dayAt(int proxyRow) const;
    // The day's row here; -1 when the filter hides it.
    int rowOf(const THistoryModel::Day *day) const;
    // Where a day of that source row stands or would stand among those shown.
    size_t shownBefore(int sourceRow) const;
    std::vector<Shown> search(const Matcher &matcher) const;

    void sourceAboutToBeReset();
    void sourceReset();
    void sourceRowsAboutToBeInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void daysInserted(int first, int last);
    void pagesInserted(const THistoryModel::Day &day, int first, int last);
    void daysAboutToBeRemoved(int first, int last);
    void pagesAboutToBeRemoved(const THistoryModel::Day &day, int first, int last);

    QString words_;
    QString foldedWords_;
    Matcher matcher_{QString()};
    bool filtered_ = false;
    std::vector<Shown> shown_; // in the source's order; only while filtered
    std::vector<Earlier> earlier_;
};
