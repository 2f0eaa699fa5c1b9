/*
 * Shows the program's web page lists as a tree over the list store's model, with three tool
 * buttons that only emit request signals and a fixed-height label naming the chosen row. Mouse
 * clicks, double clicks and keys on the tree all end in the TreeView3 handlers, which read the row
 * from the selection rather than from their argument. A click shows the row in the label and makes
 * its list current, a double click on a page opens it, and Delete asks before removing. Loading
 * and saving go through ProgramData, errors are shown through Ask, and colours are applied again
 * whenever settings change.
 */
#include "lists/ListsPage.h"

#include "app/Ask.h"
#include "app/CaseFold.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/ApplyScheme.h"
#include "controls/ThemeIcon.h"
#include "lists/ListStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Lists without a picture keep a picture's room, so that every name starts at one edge.
class KeepPictureRoom : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Runs for every row painted; rows that already have an icon are left as they are, so only
    // picture-less lists get the blank one.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->features & QStyleOptionViewItem::HasDecoration)
            return;
        // Built once, on first use, and shared by every view that uses the delegate; its 16 by 16
        // size matches the tree's icon size, so blank and real pictures take the same width.
        static const QIcon blank = [] {
            QPixmap empty(16, 16);
            empty.fill(Qt::transparent);
            return QIcon(empty);
        }();
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = blank;
        option->decorationSize = QSize(16, 16);
    }
};

} // namespace

TListsPage::TListsPage(ProgramData &data, Ask &ask, QWidget *parent)
    : QWidget(parent), data_(data), ask_(ask)
{
    // Each button starts disabled (see speedButton) and only emits a request signal when clicked,
    // as wired at the end of the constructor.
    ListMain = speedButton(QStringLiteral("Create and Maintain Web Page Lists"),
                           ThemeIcon::themed("document-new", QStyle::SP_FileDialogNewFolder));
    ListAddURL = speedButton(QStringLiteral("Add Web Pages to Web Page List"),
                             ThemeIcon::themed("list-add", QStyle::SP_FileDialogContentsView));
    ListRunBtn = speedButton(QStringLiteral("Run Web Page List"),
                             ThemeIcon::themed("media-playback-start", QStyle::SP_MediaPlay));

    Label2 = new QLabel(this);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Sets the label's fixed height before the layout first sizes it; changeEvent sets it again
    // when the font changes.
    fitLabelHeight();

    TreeView3 = new QTreeView(this);
    TreeView3->setModel(data_.lists().model());
    TreeView3->setHeaderHidden(true);
    TreeView3->setIndentation(19);
    TreeView3->setIconSize(QSize(16, 16));
    TreeView3->setItemDelegate(new KeepPictureRoom(TreeView3));
    TreeView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView3->setSelectionMode(QAbstractItemView::SingleSelection);
    // Pages are dragged onto the assign-buttons dialog, which reads the selected node.
    TreeView3->setDragEnabled(true);
    TreeView3->setDragDropMode(QAbstractItemView::DragOnly);
    // Key presses on the tree reach eventFilter first, which turns Delete, Space and Return into
    // the same handlers the mouse uses.
    TreeView3->installEventFilter(this);
    TreeView3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView3, &QWidget::customContextMenuRequested, this, &TListsPage::showContextMenu);

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(ListMain);
    top->addWidget(ListAddURL);
    top->addWidget(ListRunBtn);
    top->addSpacing(6);
    top->addWidget(Label2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(TreeView3, 1);

    connect(TreeView3, &QTreeView::clicked, this, &TListsPage::TreeView3Click);
    connect(TreeView3, &QTreeView::doubleClicked, this, &TListsPage::TreeView3DblClick);
    connect(ListMain, &QToolButton::clicked, this, &TListsPage::maintainListsRequested);
    connect(ListAddURL, &QToolButton::clicked, this, &TListsPage::addPagesRequested);
    connect(ListRunBtn, &QToolButton::clicked, this, &TListsPage::runListRequested);
    connect(&data_, &ProgramData::settingsChanged, this, &TListsPage::applyColors);
}

// A list, or a page of it, offers the whole list to send.
void TListsPage::showContextMenu(const QPoint &at)
{
    // A right click on empty space below the rows gives an invalid index and no menu.
    QModelIndex index = TreeView3->indexAt(at);
    if (!index.isValid())
        return;
    if (index.parent().isValid())
        index = index.parent();
    const QString name = index.data(TListStore::NameRole).toString();
    QMenu menu(this);
    // The name is captured by value, so the signal carries the list named when the menu opened.
    QAction *send = menu.addAction(QStringLiteral("&Send as Archive..."), this,
                                   [this, name] { emit sendArchiveRequested(name); });
    // An empty list has no rows under it, so there is nothing to send and the action is greyed.
    send->setEnabled(data_.lists().model()->itemFromIndex(index)->rowCount() > 0);
    menu.exec(TreeView3->viewport()->mapToGlobal(at));
}

QToolButton *TListsPage::speedButton(const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton(this);
    button->setFixedSize(25, 25);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setEnabled(false);
    return button;
}

void TListsPage::LoadListsPanel()
{
    if (const auto error = data_.loadLists())
        ask_.error(*error);
}

QString TListsPage::firstNodeText() const
{
    return data_.lists().firstNodeText();
}

void TListsPage::AddToCurrentList()
{
    emit showRequested();
    data_.lists().AddToCurrentList();
}

bool TListsPage::SaveListDetails()
{
    const auto error = data_.saveListDetails();
    if (error)
        ask_.error(*error);
    return !error;
}

void TListsPage::clearLabel()
{
    Label2->clear();
    // The tip is cleared too, or a long name shown before would still appear on hover.
    Label2->setToolTip({});
}

void TListsPage::showList(const QString &name)
{
    // The name is upper-cased before FindListNode looks it up; when no list matches, indexAt gives
    // an invalid index and the view and label stay as they are.
    const QModelIndex node =
        data_.lists().indexAt(data_.lists().FindListNode(CaseFold::upper(name)));
    if (!node.isValid())
        return;
    // Selecting is not a click on the panel: the current list stays what it was.
    TreeView3->setCurrentIndex(node);
    Label2->setText(node.data(Qt::DisplayRole).toString());
    Label2->setToolTip(Label2->text());
}

// The label keeps one height whatever it says: grown by a long name under a click, it would
// push the tree down under the pointer and the second click of a double click would land on
// the row above. A name longer than two lines shows whole in the tip.
void TListsPage::fitLabelHeight()
{
    // Two lines of the current font, never less than 26 pixels: a line spacing of 15 gives max(26,
    // 30) = 30, one of 12 gives 26.
    Label2->setFixedHeight(std::max(26, 2 * Label2->fontMetrics().lineSpacing()));
}

void TListsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitLabelHeight();
}

void TListsPage::applyColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applyListColors(TreeView3, g);
    ApplyScheme::setFontColor(Label2, TSchemeColor(g.MainTextColor));
}

QAbstractItemView *TListsPage::treeView() const
{
    return TreeView3;
}

QLabel *TListsPage::label() const
{
    return Label2;
}

QAbstractButton *TListsPage::listMainButton() const
{
    return ListMain;
}

QAbstractButton *TListsPage::listAddUrlButton() const
{
    return ListAddURL;
}

QAbstractButton *TListsPage::listRunButton() const
{
    return ListRunBtn;
}

QModelIndex TListsPage::selectedNode() const
{
    // Single selection allows at most one index; value(0) gives an invalid index when nothing is
    // selected, which each caller here checks.
    return TreeView3->selectionModel()->selectedIndexes().value(0);
}

void TListsPage::TreeView3Click(const QModelIndex &)
{
    // The argument is ignored and the selected row used, which is why the keyboard path selects
    // the current row before calling.
    const QModelIndex node = selectedNode();
    if (!node.isValid())
        return;
    Label2->setText(node.data(Qt::DisplayRole).toString());
    Label2->setToolTip(Label2->text());
    data_.globals().CurrentList = data_.lists().clickedListName(node);
}

void TListsPage::TreeView3DblClick(const QModelIndex &)
{
    const QModelIndex node = selectedNode();
    // Only a page row, one with a parent, is opened; a double click on a list itself does nothing
    // here.
    if (node.isValid() && node.parent().isValid())
        OpenPage(node.data(Qt::DisplayRole).toString());
}

void TListsPage::TreeView3KeyDown(int key)
{
    const QModelIndex node = selectedNode();
    // Keys other than Delete, or Delete with nothing selected, do nothing.
    if (key != Qt::Key_Delete || !node.isValid())
        return;
    const QString question = QStringLiteral("Do You want to Delete the Web Page from List - ") +
                             node.data(Qt::DisplayRole).toString() + QStringLiteral(" ?");
    if (!ask_.question(question))
        return;
    data_.lists().removeNode(node);
}

bool TListsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the tree are handled; everything else goes to the base filter unchanged.
    if (watched != TreeView3 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Delete) {
        TreeView3KeyDown(Qt::Key_Delete);
        // Consumed even when nothing is selected, so the tree never handles Delete itself.
        return true;
    }
    // From the keyboard, Space is the click that makes a list current and Return the double
    // click that opens a page as well.
    const QModelIndex node = TreeView3->currentIndex();
    if (node.isValid() && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // The row under the keyboard's cursor is the one acted on, selected or not.
        TreeView3->selectionModel()->select(node, QItemSelectionModel::ClearAndSelect);
        // TreeView3Click reads the selection, so it must follow the select above; Return and Enter
        // then run the double click on the same row, in the order a mouse would.
        TreeView3Click(node);
        if (key != Qt::Key_Space)
            TreeView3DblClick(node);
        // Returning true stops the tree's own handling of the key.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
