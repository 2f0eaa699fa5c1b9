/*
 * Turns a drag from one of the program's known views into a page address to store. sourceOf
 * identifies the drag's source object by comparing it with the pointers in sources_. acceptAsCopy
 * accepts only those drags and forces a copy, and DropAddress reads the address from what that
 * source has selected, giving an empty string for script addresses. Only the Windows source and
 * the address box go through AddressFromText, which may call ActivateWindowByTitle while reading
 * an address.
 */
#include "buttons/PageDrop.h"

#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "app/TypedAddress.h"
#include "controls/ShellList.h"
#include "organiser/HistoryStore.h"
#include "organiser/Shortcut.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLineEdit>

TPageDrop::TPageDrop(ProgramData &data, const Sources &sources, QObject *parent)
    : QObject(parent), data_(data), sources_(sources)
{
}

TPageDrop::Source TPageDrop::sourceOf(const QObject *dragSource) const
{
    // Returning early on null also keeps unset members of sources_ from matching.
    if (!dragSource)
        return Source::None;
    if (dragSource == sources_.favorites)
        return Source::Favorites;
    // The address box's text is dragged by its line edit.
    if (sources_.addressBox &&
        (dragSource == sources_.addressBox || dragSource == sources_.addressBox->lineEdit()))
        return Source::AddressBox;
    if (dragSource == sources_.windows)
        return Source::Windows;
    if (dragSource == sources_.lists)
        return Source::Lists;
    if (dragSource == sources_.offline)
        return Source::Offline;
    if (dragSource == sources_.history)
        return Source::History;
    // Any other object, such as a line edit's own text drag, is refused.
    return Source::None;
}

bool TPageDrop::accepts(const QDropEvent *event) const
{
    return sourceOf(event->source()) != Source::None;
}

bool TPageDrop::acceptAsCopy(QDropEvent *event) const
{
    if (!accepts(event)) {
        event->ignore();
        return false;
    }
    // Forcing CopyAction keeps the drag source from treating the drop as a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

QString TPageDrop::DropAddress(const QObject *dragSource) const
{
    const QString address = sourceAddress(dragSource);
    // Stored on a button or in a list, a script would run in whatever page is open.
    return TypedAddress::isScriptAddress(address) ? QString() : address;
}

QString TPageDrop::sourceAddress(const QObject *dragSource) const
{
    switch (sourceOf(dragSource)) {
    case Source::Favorites:
        return favoriteAddress();
    case Source::AddressBox:
        // The box's own text is the fallback, so typed text that names no window is stored as
        // typed.
        return AddressFromText(sources_.addressBox->currentText(),
                               sources_.addressBox->currentText());
    case Source::Windows:
        return AddressFromText(selectedText(sources_.windows), QString());
    case Source::Lists:
        return listPageAddress();
    case Source::Offline:
        return offlinePageAddress();
    case Source::History:
        return HistoryAddress(selectedText(sources_.history));
    case Source::None:
        break;
    }
    return QString();
}

QString TPageDrop::AddressFromText(const QString &text, const QString &fallback) const
{
    if (text.startsWith(u"http") || text.startsWith(u"www"))
        return text;
    // Activating a window makes its page the current one; with no such window the current
    // page belongs to some other window and is not what was dropped.
    if (!sources_.hasWindowTitled || !sources_.hasWindowTitled(text))
        return fallback;
    ::ActivateWindowByTitle(text);
    // Example: dropping the entry "News" when a window has that title calls
    // ActivateWindowByTitle("News") and returns CurrentUrl as read afterwards.
    return data_.globals().CurrentUrl;
}

QString TPageDrop::HistoryAddress(const QString &nodeText)
{
    // The same reading as a double click on the entry: titles and addresses may hold hyphens.
    return THistoryStore::OpenAddress(nodeText);
}

QModelIndex TPageDrop::selectedNode(const QAbstractItemView *view)
{
    if (!view || !view->selectionModel())
        return QModelIndex();
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    // Only the first reported selected row counts; no selection gives an invalid index and so an
    // empty text.
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

QString TPageDrop::selectedText(const QAbstractItemView *view)
{
    const QModelIndex node = selectedNode(view);
    return node.isValid() ? node.data(Qt::DisplayRole).toString() : QString();
}

QString TPageDrop::favoriteAddress() const
{
    if (!sources_.favorites)
        return QString();
    const auto item = sources_.favorites->selectedItem();
    return item ? ReadShortcutUrl(item->path) : QString();
}

QString TPageDrop::listPageAddress() const
{
    const QModelIndex node = selectedNode(sources_.lists);
    // Only a node whose parent is top-level is a page: a top-level node or anything deeper gives
    // an empty address.
    const bool page = node.parent().isValid() && !node.parent().parent().isValid();
    return page ? node.data(Qt::DisplayRole).toString() : QString();
}

QString TPageDrop::offlinePageAddress() const
{
    const QString name = selectedText(sources_.offline);
    // Example: the name "a.htm" gives webPagesDir() + "/a.htm"; no selection gives an empty
    // address.
    return name.isEmpty() ? QString() : data_.webPagesDir() + QLatin1Char('/') + name;
}
