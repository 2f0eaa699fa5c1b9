#include "organiser/HistoryFilter.h"

#include "organiser/HistoryModel.h"

#include <QMimeData>

THistoryFilter::THistoryFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    setRecursiveFilteringEnabled(true);
}

void THistoryFilter::setWords(const QString &words)
{
    if (words == words_)
        return;
    // New words decide every row afresh. An incremental update would move and remove rows
    // range by range under a view holding a hundred thousand of them; a reset lets the view
    // ask again for what it shows and nothing more.
    QAbstractItemModel *source = sourceModel();
    setSourceModel(nullptr);
    words_ = words;
    matcher_ = QStringMatcher(words, Qt::CaseInsensitive);
    setSourceModel(source);
}

QMimeData *THistoryFilter::mimeData(const QModelIndexList &indexes) const
{
    // A drop target takes the dragged node's text and cuts the address out of it itself.
    auto *mime = QSortFilterProxyModel::mimeData(indexes);
    if (mime && !indexes.isEmpty())
        mime->setText(indexes.first().data().toString());
    return mime;
}

bool THistoryFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (words_.isEmpty())
        return true;
    // A day is shown because of its pages, never because of its own text.
    if (!sourceParent.isValid())
        return false;
    // Straight to the item: this runs for every page of a long history at each change.
    const auto *model = static_cast<const THistoryModel *>(sourceModel());
    const QModelIndex page = model->index(sourceRow, 0, sourceParent);
    return page.isValid() && matcher_.indexIn(model->text(page)) >= 0;
}
