#include "browse/MainWindow.h"

#include "app/Ask.h"
#include "app/CaseFold.h"
#include "app/Colors.h"
#include "app/DisplayText.h"
#include "app/ProgramData.h"
#include "app/Startup.h"
#include "app/TextFile.h"
#include "app/TypedAddress.h"
#include "browse/ChildWindow.h"
#include "browse/Downloads.h"
#include "browse/FrameRegions.h"
#include "browse/PageArchiveCommands.h"
#include "browse/PopupPolicy.h"
#include "browse/WebControl.h"
#include "buttons/AssignButtonsDialog.h"
#include "buttons/ButtonBar.h"
#include "buttons/ButtonBarDrops.h"
#include "buttons/PageDrop.h"
#include "controls/AccessibleNames.h"
#include "controls/ClockPanel.h"
#include "controls/FlowStrip.h"
#include "controls/ScreenFit.h"
#include "controls/GlowButton.h"
#include "controls/SchemeFollower.h"
#include "controls/ShellList.h"
#include "controls/StatusLine.h"
#include "controls/ThemeIcon.h"
#include "controls/WindowTabBar.h"
#include "help/About.h"
#include "help/HelpWindow.h"
#include "help/QuickTips.h"
#include "lists/AddPagesDialog.h"
#include "lists/AutoCollect.h"
#include "lists/FindListDialog.h"
#include "lists/ListMaintenanceDialog.h"
#include "lists/ListRunner.h"
#include "lists/ListsPage.h"
#include "mail/AddressBookDialog.h"
#include "mail/MailWindow.h"
#include "organiser/FavoritesFolder.h"
#include "organiser/FavoritesPage.h"
#include "organiser/HistoryPage.h"
#include "organiser/OfflinePage.h"
#include "shell/DialogForm.h"
#include "shell/SettingsDialog.h"
#include "shell/SplashWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <utility>

TQuillmere1 *Quillmere1 = nullptr;

namespace {

// Titles are the page's to choose; a frame caption this long would only slow the task bar.
constexpr int kCaptionLimit = 300;

// Long enough to read a notice in the status bar before the page's own texts return.
constexpr int kStatusNoticeMs = 6000;

// How many different blocked pop-ups of one site are opened when the user allows it.
constexpr int kBlockedPopupsKept = 5;

// What a tiled window keeps of its page below its bars, at the least, and its least width.
constexpr int kLeastPageHeight = 80;
constexpr int kLeastPageWidth = 240;

// The rectangle moved (and shrunk if need be) onto the screen under its centre, or else the
// nearest one, with room for the window manager's frame.
QRect onNearestScreen(const QRect &wanted, const QMargins &frame)
{
    const QScreen *chosen = QGuiApplication::screenAt(wanted.center());
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (chosen)
            break;
        const QPoint gap = screen->availableGeometry().center() - wanted.center();
        const qint64 distance = qint64(gap.x()) * gap.x() + qint64(gap.y()) * gap.y();
        if (distance < best) {
            best = distance;
            chosen = screen;
        }
    }
    return chosen ? ScreenFit::fitted(wanted, frame, chosen->availableGeometry()) : wanted;
}

QIcon bitmap(const ProgramData &data, const QString &name)
{
    const QString path = TextFile::resolveNoCase(data.filePath(QStringLiteral("Bmps")), name);
    QPixmap picture(path);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace

TQuillmere1::TQuillmere1(ProgramData &data, Ask &ask, QWidget *parent)
    : QMainWindow(parent), data_(data), ask_(ask)
{
    setObjectName(QStringLiteral("Quillmere1"));
    setWindowTitle(QStringLiteral("Quillmere"));
    resize(987, 780);
    ScreenFit::keepOnScreen(this);
    createClientArea();
    createSidePanel();
    createMainToolBar();
    createMenus();
    createStatusBar();
    createKeyboardNavigation();
    nameForAssistiveTechnology();
    // The long files are read on worker threads once the first page is in, and then fill the
    // side panel's trees (releaseTreesAfterFirstPage): read while the engine starts, they took
    // the processor time the first page needed.
    data_.holdTreeFilling();
    data_.beginLoadingLists();
    data_.beginLoadingHistory();
    downloads_ = new TDownloads(ask_, this);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TQuillmere1::Timer1Timer);
    // Where the clock can keep its own time, this thread is not woken for it every second.
    connect(statusClock_, &TClockPanel::needsTicks, Timer1, qOverload<>(&QTimer::start));
    if (!statusClock_->keepOwnTime())
        Timer1->start();
    Timer1Timer();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TQuillmere1::FormClose);
    connect(&data_, &ProgramData::settingsChanged, this, &TQuillmere1::ApplyColors);
    // A new desktop palette changes what the scheme's system colours resolve to.
    TSchemeFollower::follow(this, [this] { data_.systemColorsChanged(); });
    createPageDrops();
}

// The page drops that the button bar and the button dialog share: the bar takes drops from
// the start, the dialog only once it exists.
void TQuillmere1::createPageDrops()
{
    const TPageDrop::Sources pageSources{
        favoritesPage_->shellList(),
        CMBADDR,
        TreeView1,
        listsPage_->treeView(),
        offlinePage_->treeView(),
        historyPage_->treeView(),
        [this](const QString &title) {
            const QList<TChildWin1 *> windows = browserWindows();
            return std::any_of(windows.cbegin(), windows.cend(), [&title](TChildWin1 *child) {
                return CaseFold::sameText(child->windowTitle(), title);
            });
        }};
    pageDrop_ = new TPageDrop(data_, pageSources, this);
    barDrops_ = new TButtonBarDrops(data_, ask_, *pageDrop_, buttonBar_);
}

TDialogForm *TQuillmere1::dialog(DialogSlot slot)
{
    if (!dialogs_[slot])
        dialogs_[slot] = createDialog(slot);
    return dialogs_[slot];
}

// Each dialog is built the first time it is opened, not at start: together they are megabytes
// of memory and a noticeable part of every start, and most runs open one or two of them. They
// all read what they show from the program's data when they open, so nothing is missed.
// The address book fills the mail window's To box, even while that window is hidden, so the
// two are made together.
void TQuillmere1::createMailDialogs()
{
    auto *mailWindow = new TEMail1(data_, ask_, this);
    connect(mailWindow, &TEMail1::openPageRequested, this, &TQuillmere1::OpenPage);
    connect(mailWindow, &TEMail1::openAsListRequested, pageArchives_,
            &TPageArchiveCommands::openFolder);
    auto *mailAddr = new TMailAddr1(data_, ask_, this);
    mailWindow->setAddressBook(mailAddr);
    dialogs_[EMailDialog] = mailWindow;
    dialogs_[MailAddrDialog] = mailAddr;
}

TDialogForm *TQuillmere1::createDialog(DialogSlot slot)
{
    switch (slot) {
    case SetConfDialog: {
        auto *setConf = new TSetConf1(data_, ask_, this);
        setConf->setAddressDrag([this](const QObject *source) -> std::optional<QString> {
            const auto *widget = qobject_cast<const QWidget *>(source);
            if (!widget || (widget != CMBADDR && !CMBADDR->isAncestorOf(widget)))
                return std::nullopt;
            return CMBADDR->currentText();
        });
        // A file that is not a picture leaves the view empty.
        connect(setConf, &TSetConf1::mainPictureRequested, this,
                [this](const QString &path) { pictureView_->setPixmap(QPixmap(path)); });
        return setConf;
    }
    case EMailDialog:
    case MailAddrDialog:
        createMailDialogs();
        return dialogs_[slot];
    case ListMainDialog: {
        auto *listMain = new TListMain1(data_, ask_, this);
        connect(listMain, &TListMain1::findRequested, this, [this] { openDialog(FindListDialog); });
        return listMain;
    }
    case FindListDialog: {
        auto *findList = new TFindList1(data_, ask_, this);
        auto *listMain = qobject_cast<TListMain1 *>(dialog(ListMainDialog));
        connect(findList, &TFindList1::findListRequested, listMain, &TListMain1::FindList);
        return findList;
    }
    case ListAddURLDialog: {
        auto *addPages = new TListAddURL1(data_, ask_, this);
        addPages->setFavoritesDrag([this](const QObject *source) -> std::optional<QStringList> {
            TPTShellList *favorites = favoritesPage_->shellList();
            if (source != favorites)
                return std::nullopt;
            return favorites->selectedPaths();
        });
        connect(addPages, &TListAddURL1::listChosen, listsPage_, &TListsPage::showList);
        return addPages;
    }
    case ListRunDialog: {
        auto *runner = new TListRun1(data_, ask_, this);
        connect(runner, &TListRun1::listPageRequested, this,
                [this](const QString &address) { openWindow(address)->setTag(9999); });
        // CloseListWindow: the first window in child order that the runner opened.
        connect(runner, &TListRun1::closeListWindowRequested, this, [this] {
            for (TChildWin1 *child : browserWindows()) {
                if (child->tag() == 9999) {
                    child->close();
                    return;
                }
            }
        });
        return runner;
    }
    case ListAutoDialog:
        return new TListAuto1(data_, ask_, this);
    case AboutDialog:
        return new TAbout1(data_, this);
    case QuikTipsDialog:
        return new TQuikTips1(data_, this);
    case SetBtnsDialog: {
        auto *setBtns = new TSetBtns1(data_, ask_, *pageDrop_, this);
        connect(barDrops_, &TButtonBarDrops::buttonAssigned, setBtns, &TSetBtns1::SetButtonField);
        return setBtns;
    }
    case DialogCount:
        break;
    }
    return nullptr;
}

void TQuillmere1::openDialog(DialogSlot slot)
{
    if (TDialogForm *form = dialog(slot))
        form->openModeless();
}

void TQuillmere1::openMail(const QString &mode)
{
    data_.globals().MailMode = mode;
    openDialog(EMailDialog);
}

void TQuillmere1::openSettings(const QString &page)
{
    auto *settings = qobject_cast<TSetConf1 *>(dialog(SetConfDialog));
    if (!settings)
        return;
    data_.globals().SettingsPage = page;
    settings->openFromMenu();
}

QAction *TQuillmere1::dialogAction(QMenu *menu, const QString &text, const QKeySequence &keys)
{
    QAction *action = menu->addAction(text);
    action->setShortcut(keys);
    return action;
}

TQuillmere1::~TQuillmere1()
{
    // Hiding the sub-windows while the frame is taken down still activates them.
    disconnect(mdiArea_, nullptr, this, nullptr);
    if (&navigation() == this)
        setNavigation(nullptr);
}

QAction *TQuillmere1::menuAction(const QString &text) const
{
    const QList<QAction *> actions = findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void TQuillmere1::createMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New Window"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
                    &TQuillmere1::TNewWinBtnClick);
    file->addAction(QStringLiteral("&Open File"), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                    &TQuillmere1::OpenFile1Click);
    // The Find button's command, for a keyboard and for a bar too narrow to show it.
    file->addAction(QStringLiteral("New &Search Window"), this, &TQuillmere1::TSearchBtnClick);
    file->addSeparator();
    file->addAction(QStringLiteral("&Import Bookmarks..."), this,
                    [this] { favoritesPage_->importBookmarks(); });
    file->addAction(QStringLiteral("Import from Another &Browser..."), this,
                    [this] { favoritesPage_->importFromBrowser(); });
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"), QKeySequence(Qt::Key_F12), this, &QWidget::close);

    mainEditMenu_ = bar->addMenu(QStringLiteral("&Edit"));
    mainEditMenu_->addAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), this,
                             &TQuillmere1::Copy1Click);
    mainEditMenu_->addAction(QStringLiteral("C&ut"), QKeySequence(Qt::CTRL | Qt::Key_X), this,
                             &TQuillmere1::Cut1Click);
    mainEditMenu_->addAction(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), this,
                             &TQuillmere1::Paste1Click);
    currentEditAction_ = mainEditMenu_->menuAction();

    QMenu *lists = bar->addMenu(QStringLiteral("&Lists"));
    const auto opens = [this](DialogSlot slot) { return [this, slot] { openDialog(slot); }; };
    connect(dialogAction(lists, QStringLiteral("Create Web Page/Web Site List")),
            &QAction::triggered, this, opens(ListMainDialog));
    connect(dialogAction(lists, QStringLiteral("Add Web Pages to a List")), &QAction::triggered,
            this, opens(ListAddURLDialog));
    connect(dialogAction(lists, QStringLiteral("Run Web Page List")), &QAction::triggered, this,
            opens(ListRunDialog));
    lists->addSeparator();
    connect(dialogAction(lists, QStringLiteral("Auto Collect Web Pages per List")),
            &QAction::triggered, this, opens(ListAutoDialog));
    lists->addSeparator();
    connect(dialogAction(lists, QStringLiteral("Assign Web Pages To Buttons")), &QAction::triggered,
            this, opens(SetBtnsDialog));

    QMenu *mail = bar->addMenu(QStringLiteral("E&mail"));
    connect(dialogAction(mail, QStringLiteral("Receive EMail"), QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, [this] { openMail(QStringLiteral("R")); });
    connect(dialogAction(mail, QStringLiteral("Send EMail"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { openMail(QStringLiteral("S")); });
    mail->addSeparator();
    connect(dialogAction(mail, QStringLiteral("Address Book"), QKeySequence(Qt::CTRL | Qt::Key_A)),
            &QAction::triggered, this, opens(MailAddrDialog));
    connect(dialogAction(mail, QStringLiteral("EMail Account")), &QAction::triggered, this, [this] {
        if (auto *mailWindow = qobject_cast<TEMail1 *>(dialog(EMailDialog)))
            mailWindow->AcctBtnClick();
    });

    QMenu *utilities = bar->addMenu(QStringLiteral("&Utilities"));
    connect(dialogAction(utilities, QStringLiteral("Set Application Colors")), &QAction::triggered,
            this, [this] { openSettings(QStringLiteral("C")); });
    connect(dialogAction(utilities, QStringLiteral("Set Application Options")), &QAction::triggered,
            this, [this] { openSettings(QStringLiteral("O")); });
    utilities->addSeparator();
    connect(dialogAction(utilities, QStringLiteral("Select Start Up Web Page")),
            &QAction::triggered, this, [this] { openSettings(QStringLiteral("O")); });

    windowMenu_ = bar->addMenu(QStringLiteral("&Window"));
    arrangeActions_ << windowMenu_->addAction(QStringLiteral("&Cascade"), this,
                                              &TQuillmere1::cascadeWindows)
                    << windowMenu_->addAction(QStringLiteral("Tile &Horizontally"), this,
                                              [this] { tileWindows(Qt::Horizontal); })
                    << windowMenu_->addAction(QStringLiteral("&Tile Vertically"), this,
                                              [this] { tileWindows(Qt::Vertical); });
    connect(windowMenu_, &QMenu::aboutToShow, this, &TQuillmere1::updateWindowMenu);
    // Ctrl+W closes the active window through its own menu; Ctrl+F4 is the other key people
    // know for it.
    // Where the desktop's own close key is Ctrl+F4 already, the window's menu has it.
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    if (!QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4)) {
        auto *closeWindow = new QAction(QStringLiteral("Close Window"), this);
        closeWindow->setShortcut(ctrlF4);
        connect(closeWindow, &QAction::triggered, this, [this] {
            if (TChildWin1 *child = activeBrowserWindow())
                child->close();
        });
        addAction(closeWindow);
    }
    updateWindowMenu();

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Help Contents"), QKeySequence(Qt::Key_F1), this,
                    &TQuillmere1::THelpBtnClick);
    connect(dialogAction(help, QStringLiteral("View Quick Tips")), &QAction::triggered, this,
            opens(QuikTipsDialog));
    help->addSeparator();
    QAction *about = dialogAction(help, QStringLiteral("About Quillmere"));
    about->setObjectName(QStringLiteral("AboutQuillmere1"));
    connect(about, &QAction::triggered, this, opens(AboutDialog));
}

TGlowButton *TQuillmere1::addToolButton(const QString &caption, const QString &hint,
                                        const char *icon, int fallback,
                                        void (TQuillmere1::*handler)())
{
    auto *button = new TGlowButton(toolStrip_);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(ThemeIcon::themed(icon, fallback));
    if (caption.isEmpty())
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (handler)
        connect(button, &TGlowButton::clicked, this, handler);
    toolStrip_->addWidget(button);
    toolButtons_.append(button);
    return button;
}

void TQuillmere1::createMainToolBar()
{
    mainToolBar_ = addToolBar(QStringLiteral("Main Tool Bar"));
    mainToolBar_->setObjectName(QStringLiteral("MainToolBar"));
    mainToolBar_->setMovable(false);
    mainToolBar_->setIconSize(QSize(16, 16));
    // Controls that do not fit the width go to a second row instead of being cut: at the
    // designed width with bold type, at 900 pixels or at a doubled scale.
    mainToolBar_->setMinimumHeight(44);
    toolStrip_ = new TFlowStrip(mainToolBar_);
    toolStrip_->setObjectName(QStringLiteral("MainToolStrip"));

    toolStrip_->addWidget(buttonBar_->toggleButton());
    addToolButton(QStringLiteral("New"), QStringLiteral("Open Web Page in a New Window"),
                  "window-new", QStyle::SP_FileIcon, &TQuillmere1::TNewWinBtnClick);
    addToolButton(QStringLiteral("Home"), QStringLiteral("Go to Home Page"), "go-home",
                  QStyle::SP_DirHomeIcon, &TQuillmere1::THomeBtnClick);
    toolStrip_->addSeparator();
    TGlowButton *addFavorite =
        addToolButton(QStringLiteral("Add"), QStringLiteral("Add to Favorites"), "bookmark-new",
                      QStyle::SP_DialogYesButton, nullptr);
    addFavorite->setObjectName(QStringLiteral("TAddFavBtn"));
    // Three buttons read "Add"; a screen reader tells them apart by what they add to.
    addFavorite->setAccessibleName(addFavorite->toolTip());
    connect(addFavorite, &TGlowButton::clicked, favoritesPage_, &TFavoritesPage::AddToFavorites);
    TGlowButton *addToList =
        addToolButton(QStringLiteral("Add"), QStringLiteral("Add to Current List"), "list-add",
                      QStyle::SP_FileDialogNewFolder, nullptr);
    addToList->setObjectName(QStringLiteral("TAddListBtn"));
    addToList->setAccessibleName(addToList->toolTip());
    connect(addToList, &TGlowButton::clicked, listsPage_, &TListsPage::AddToCurrentList);
    toolStrip_->addWidget(buttonBar_->addButton());
    buttonBar_->addButton()->setEnabled(true);
    toolStrip_->addSeparator();
    TSwitchBtn = addToolButton(
        QStringLiteral("Switch"),
        QStringLiteral("Switch Between using the Current Page Window or Create a New Window"),
        "dialog-information", QStyle::SP_MessageBoxInformation, &TQuillmere1::TSwitchBtnClick);
    // The lit bulb says new windows, the mode every start begins in.
    const QIcon bulb = bitmap(data_, QStringLiteral("BulbOn.Bmp"));
    if (!bulb.isNull())
        TSwitchBtn->setIcon(bulb);
    toolStrip_->addSeparator();

    CMBADDR = new QComboBox(toolStrip_);
    CMBADDR->setObjectName(QStringLiteral("CMBADDR"));
    CMBADDR->setEditable(true);
    CMBADDR->setInsertPolicy(QComboBox::NoInsert);
    CMBADDR->setFixedWidth(221);
    CMBADDR->setMinimumContentsLength(20);
    CMBADDR->lineEdit()->setPlaceholderText(QStringLiteral("Address or window title"));
    // The address is dragged onto the dialogs' address fields and the web-site buttons.
    CMBADDR->lineEdit()->setDragEnabled(true);
    CMBADDR->installEventFilter(this);
    CMBADDR->lineEdit()->installEventFilter(this);
    connect(CMBADDR, &QComboBox::activated, this, &TQuillmere1::CMBADDRClick);
    // Real key presses reach the combo box, which hands them to its line edit past any event
    // filter; the line edit's own signal sees both Enter keys.
    connect(CMBADDR->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { CMBADDRKeyDown(Qt::Key_Return); });
    auto *toAddress = new QAction(QStringLiteral("Go to Address Box"), this);
    toAddress->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D)});
    connect(toAddress, &QAction::triggered, this, &TQuillmere1::focusAddressBox);
    addAction(toAddress);
    auto *reload = new QAction(QStringLiteral("Reload Page"), this);
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    connect(reload, &QAction::triggered, this, [this] {
        if (TChildWin1 *child = activeBrowserWindow())
            child->RefreshBtnClick();
    });
    addAction(reload);
    toolStrip_->addWidget(CMBADDR);
    windowList_.attach(TreeView1, CMBADDR);
    toolStrip_->addSeparator();
    addToolButton(QStringLiteral("Go"), QStringLiteral("Go to Web Page"), "go-jump",
                  QStyle::SP_CommandLink, &TQuillmere1::TGoBtnClick);
    toolStrip_->addSeparator();
    addToolButton(QString(), QStringLiteral("Previous Window"), "go-previous", QStyle::SP_ArrowLeft,
                  &TQuillmere1::TPrevBtnClick);
    addToolButton(QString(), QStringLiteral("Next Window"), "go-next", QStyle::SP_ArrowRight,
                  &TQuillmere1::TNextBtnClick);
    toolStrip_->addSeparator();
    TGlowButton *mailButton =
        addToolButton(QStringLiteral("Mail"), QStringLiteral("Send and Receive EMail"),
                      "mail-send-receive", QStyle::SP_DriveNetIcon, nullptr);
    connect(mailButton, &TGlowButton::clicked, this, [this] { openMail(QStringLiteral("S")); });
    addToolButton(QStringLiteral("Find"), QStringLiteral("New Search Window"), "edit-find",
                  QStyle::SP_FileDialogContentsView, &TQuillmere1::TSearchBtnClick);
    toolStrip_->addSeparator();
    addToolButton(QStringLiteral("Help"), QStringLiteral("Help Table of Contents"), "help-contents",
                  QStyle::SP_DialogHelpButton, &TQuillmere1::THelpBtnClick);
    mainToolBar_->addWidget(toolStrip_);
}

void TQuillmere1::createSidePanel()
{
    sidePanel_ = new QTabWidget;
    sidePanel_->setObjectName(QStringLiteral("SidePanel"));
    sidePanel_->setMovable(false);
    sidePanel_->setUsesScrollButtons(true);
    sidePanel_->setDocumentMode(false);
    // Five captioned tabs do not fit across a 268-pixel panel; down its side they all show.
    sidePanel_->setTabPosition(QTabWidget::West);
    sidePanel_->setMinimumWidth(180);

    TreeView1 = new QTreeWidget;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setDragEnabled(true);
    TreeView1->setDragDropMode(QAbstractItemView::DragOnly);
    connect(TreeView1, &QTreeWidget::itemClicked, this, &TQuillmere1::ShowSelectedWindow);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, &TQuillmere1::ShowSelectedWindow);
    // Ctrl and Shift pick several windows, to send their pages as one archive.
    TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView1, &QWidget::customContextMenuRequested, this, &TQuillmere1::windowListMenu);

    favoritesPage_ = new TFavoritesPage(data_, ask_);
    listsPage_ = new TListsPage(data_, ask_);
    offlinePage_ = new TOfflinePage(data_);
    historyPage_ = new THistoryPage(data_, ask_);
    sidePanel_->addTab(TreeView1, ThemeIcon::themed("window-new", QStyle::SP_DesktopIcon),
                       QStringLiteral("Web Pages"));
    sidePanel_->addTab(favoritesPage_, ThemeIcon::themed("user-bookmarks", QStyle::SP_DirIcon),
                       QStringLiteral("Favorites"));
    sidePanel_->addTab(listsPage_,
                       ThemeIcon::themed("view-list-details", QStyle::SP_FileDialogListView),
                       QStringLiteral("Lists"));
    sidePanel_->addTab(offlinePage_, ThemeIcon::themed("folder-download", QStyle::SP_DriveHDIcon),
                       QStringLiteral("OffLine"));
    sidePanel_->addTab(historyPage_,
                       ThemeIcon::themed("document-open-recent", QStyle::SP_BrowserReload),
                       QStringLiteral("History"));

    pageArchives_ = new TPageArchiveCommands(data_, ask_, this);
    connect(listsPage_, &TListsPage::sendArchiveRequested, pageArchives_,
            &TPageArchiveCommands::sendList);
    connect(favoritesPage_, &TFavoritesPage::sendArchiveRequested, pageArchives_,
            &TPageArchiveCommands::sendFavoritesFolder);
    connect(pageArchives_, &TPageArchiveCommands::attachRequested, this, &TQuillmere1::mailArchive);
    connect(pageArchives_, &TPageArchiveCommands::listOpened, this,
            [this] { sidePanel_->setCurrentWidget(listsPage_); });
    connect(pageArchives_, &TPageArchiveCommands::otherFileRequested, this,
            [](const QString &path) { ::OpenPage(path); });

    // Adding to favorites or to a list shows the page that received the addition.
    connect(listsPage_, &TListsPage::showRequested, this,
            [this] { sidePanel_->setCurrentWidget(listsPage_); });
    connect(favoritesPage_, &TFavoritesPage::showRequested, this,
            [this] { sidePanel_->setCurrentWidget(favoritesPage_); });
    // The Lists page's three small buttons do what the first three Lists menu items do.
    connect(listsPage_, &TListsPage::maintainListsRequested, this,
            [this] { openDialog(ListMainDialog); });
    connect(listsPage_, &TListsPage::addPagesRequested, this,
            [this] { openDialog(ListAddURLDialog); });
    connect(listsPage_, &TListsPage::runListRequested, this, [this] { openDialog(ListRunDialog); });
    listsPage_->listMainButton()->setEnabled(true);
    listsPage_->listAddUrlButton()->setEnabled(true);
    listsPage_->listRunButton()->setEnabled(true);

    auto *pageList = new QToolButton(sidePanel_);
    pageList->setToolTip(QStringLiteral("Page List"));
    pageList->setAutoRaise(true);
    pageList->setArrowType(Qt::DownArrow);
    connect(pageList, &QToolButton::clicked, this, [this, pageList] {
        QMenu menu(this);
        for (int i = 0; i < sidePanel_->count(); ++i)
            menu.addAction(sidePanel_->tabIcon(i), sidePanel_->tabText(i), this,
                           [this, i] { sidePanel_->setCurrentIndex(i); });
        menu.exec(pageList->mapToGlobal(QPoint(0, pageList->height())));
    });
    sidePanel_->setCornerWidget(pageList, Qt::TopRightCorner);
    const QList<QToolButton *> scrollers = sidePanel_->tabBar()->findChildren<QToolButton *>();
    for (QToolButton *scroller : scrollers) {
        const bool back =
            scroller->arrowType() == Qt::LeftArrow || scroller->arrowType() == Qt::UpArrow;
        scroller->setToolTip(back ? QStringLiteral("Previous") : QStringLiteral("Next"));
    }

    buttonBar_ = new TButtonBar(data_);
    connect(buttonBar_, &TButtonBar::assignButtonsRequested, this,
            [this] { openDialog(SetBtnsDialog); });
    auto *left = new QWidget;
    auto *leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(sidePanel_, 1);
    leftLayout->addWidget(buttonBar_);

    Splitter1->insertWidget(0, left);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({268, 987 - 268});
}

void TQuillmere1::createClientArea()
{
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);

    mdiArea_ = new QMdiArea;
    mdiArea_->setObjectName(QStringLiteral("ClientArea"));
    mdiArea_->setActivationOrder(QMdiArea::CreationOrder);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &TQuillmere1::onSubWindowActivated);

    pictureView_ = new QLabel;
    pictureView_->setObjectName(QStringLiteral("PictureView"));
    pictureView_->setAlignment(Qt::AlignCenter);
    pictureView_->setAutoFillBackground(true);
    clientStack_ = new QStackedWidget;
    clientStack_->addWidget(pictureView_);
    clientStack_->addWidget(mdiArea_);

    windowTabBar_ = new TWindowTabBar(mdiArea_);
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    rightLayout->addWidget(windowTabBar_);
    rightLayout->addWidget(clientStack_, 1);
    Splitter1->addWidget(right);
    setCentralWidget(Splitter1);
}

void TQuillmere1::createStatusBar()
{
    statusPage_ = new TStatusLine;
    statusPage_->setObjectName(QStringLiteral("StatusPanel1"));
    statusPage_->setMinimumWidth(300);
    statusClock_ = new TClockPanel;
    statusClock_->setObjectName(QStringLiteral("StatusPanel2"));
    statusBar()->addWidget(statusPage_, 1);
    allowPopups_ = new QToolButton;
    allowPopups_->setObjectName(QStringLiteral("AllowPopups"));
    allowPopups_->setAutoRaise(true);
    allowPopups_->hide();
    connect(allowPopups_, &QToolButton::clicked, this, [this] {
        PopupPolicy::allow(blockedHost_);
        allowPopups_->hide();
        // What the site tried to open is what the user allowed: it opens now, each address once.
        const QStringList blocked = std::exchange(blockedPopups_, {});
        for (const QString &address : blocked)
            ::OpenPage(address);
        statusPage_->setText(QStringLiteral("Pop-up windows allowed from %1 until the program ends")
                                 .arg(blockedHost_));
    });
    statusBar()->addPermanentWidget(allowPopups_);
    statusBar()->addPermanentWidget(statusClock_);
}

// F6 and Shift+F6 walk the frame's regions, Ctrl+Tab and Ctrl+Shift+Tab its browser windows:
// without them the keyboard alone had to Tab through every button to get from a page to the
// side panel.
void TQuillmere1::createKeyboardNavigation()
{
    auto *regions = new TFrameRegions(this);
    regions->add([this]() -> QWidget * { return CMBADDR; });
    regions->add([this]() -> QWidget * { return mainToolBar_; });
    regions->add([this]() -> QWidget * { return sidePanel_->tabBar(); });
    regions->add([this] { return sidePanel_->currentWidget(); });
    regions->add([this]() -> QWidget * { return buttonBar_; });
    regions->add([this]() -> QWidget * {
        TChildWin1 *child = activeBrowserWindow();
        return child && !pictureViewShown() ? child->webControl() : nullptr;
    });
    auto *nextWindow = new QAction(QStringLiteral("Next Window"), this);
    nextWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    connect(nextWindow, &QAction::triggered, this, &TQuillmere1::TNextBtnClick);
    addAction(nextWindow);
    auto *previousWindow = new QAction(QStringLiteral("Previous Window"), this);
    previousWindow->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    connect(previousWindow, &QAction::triggered, this, &TQuillmere1::TPrevBtnClick);
    addAction(previousWindow);
}

// What a screen reader says for the parts of the frame that show no text of their own.
void TQuillmere1::nameForAssistiveTechnology()
{
    CMBADDR->setAccessibleName(QStringLiteral("Address"));
    CMBADDR->setAccessibleDescription(CMBADDR->lineEdit()->placeholderText());
    sidePanel_->setAccessibleName(QStringLiteral("Side Panel"));
    TreeView1->setAccessibleName(QStringLiteral("Web Pages"));
    favoritesPage_->shellList()->setAccessibleName(QStringLiteral("Favorites"));
    listsPage_->treeView()->setAccessibleName(QStringLiteral("Lists"));
    offlinePage_->treeView()->setAccessibleName(QStringLiteral("OffLine Pages"));
    offlinePage_->resultList()->setAccessibleName(QStringLiteral("Saved Pages Found"));
    historyPage_->treeView()->setAccessibleName(QStringLiteral("History"));
    mdiArea_->setAccessibleName(QStringLiteral("Browser Windows"));
    pictureView_->setAccessibleName(QStringLiteral("Main Window Picture"));
    statusPage_->setAccessibleDescription(QStringLiteral("Page status"));
    statusClock_->setAccessibleDescription(QStringLiteral("Date and time"));
    allowPopups_->setAccessibleName(QStringLiteral("Allow Pop-up Windows"));
    // The tab bar takes the focus; the page holder around it is no stop of its own.
    sidePanel_->setFocusPolicy(Qt::NoFocus);
    // Which a focus policy set on the holder would pass on to it.
    sidePanel_->tabBar()->setFocusPolicy(Qt::TabFocus);
    AccessibleNames::fromHints(this);
}

// ---- Start-up and shutdown ----

void TQuillmere1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!firstShow_)
        return;
    firstShow_ = false;
    FormShow();
    QTimer::singleShot(0, this, &TQuillmere1::FirstPaint);
}

void TQuillmere1::FormShow()
{
    startupCompleted_ = runStartupSequence();
    // A start-up stopped early must not leave the splash standing over everything.
    closeSplash();
}

void TQuillmere1::closeSplash()
{
    if (!splash_)
        return;
    splash_->hide();
    splash_->deleteLater();
    splash_ = nullptr;
}

bool TQuillmere1::runStartupSequence()
{
    FirstPaintPending = true;
    TGlobals &g = data_.globals();
    g.HomePage = QString::fromLatin1(Defaults::HomePage);
    g.StartPage =
        QUrl::fromLocalFile(TextFile::resolveNoCase(data_.filePath(QStringLiteral("Help")),
                                                    QString::fromLatin1(Defaults::WelcomePageFile)))
            .toString();
    g.NewWindowMode = true;
    g.ListsChanged = g.HistoryChanged = g.ListRunning = false;
    g.AutoCollect = g.HelpOpen = false;
    g.CurrentUrl.clear();
    g.CurrentTitle.clear();
    g.SearchPage.clear();
    favoritesPage_->setFavoritesFolder(favoritesFolder());
    Colors::SetDefaultColors(g);
    Options::SetDefaultOptions(g);
    if (const auto error = data_.prepareFolder()) {
        ask_.error(*error);
        return false;
    }
    if (const QIcon bulb = bitmap(data_, QStringLiteral("BulbOn.Bmp")); !bulb.isNull())
        TSwitchBtn->setIcon(bulb);
    // The lists and the history, read since the frame was built, join their trees once the
    // first page is in, or sooner when asked for.
    connect(&data_, &ProgramData::listsLoaded, this, &TQuillmere1::listsRead,
            Qt::SingleShotConnection);
    connect(&data_, &ProgramData::historyLoaded, this, &TQuillmere1::historyRead,
            Qt::SingleShotConnection);
    // An options file that cannot be written is not the user's business at start-up; one that
    // cannot be read is, since it is then left alone.
    data_.loadOptions();
    if (const auto unread = data_.unreadOptions())
        ask_.error(*unread);
    applyWindowRect();
    // The colours reach every window through settingsChanged.
    data_.loadColors();
    if (const auto unread = data_.unreadColors())
        ask_.error(*unread);
    offlinePage_->prepare(listsPage_->treeView()->width() - 6);
    data_.loadOffline();
    for (const QString &page : Startup::rememberedPages(g))
        ::OpenPage(page);
    favoritesPage_->clearLabel();
    listsPage_->clearLabel();
    historyPage_->clearLabel();
    if (const auto unread = buttonBar_->LoadButtonBar())
        ask_.error(*unread);
    closeSplash();
    loadMainPicture();
    for (TChildWin1 *child : browserWindows()) {
        if (child->windowTitle() == g.StartPage) {
            child->show();
            mdiArea_->setActiveSubWindow(child);
            break;
        }
    }
    sidePanel_->setCurrentWidget(favoritesPage_);
    releaseTreesAfterFirstPage();
    return true;
}

// Filling has been held since the reads began; this sets what lets it go.
void TQuillmere1::releaseTreesAfterFirstPage()
{
    const auto release = [this] { data_.releaseTreeFilling(); };
    // A start with no page, or one whose page never finishes, must not keep them out for long.
    QTimer::singleShot(TreeFillingWaitMs, this, release);
    connect(sidePanel_, &QTabWidget::currentChanged, this, release, Qt::SingleShotConnection);
}

void TQuillmere1::listsRead(const QString &error)
{
    if (!error.isEmpty())
        ask_.error(error);
    const QString firstList = listsPage_->firstNodeText();
    if (!firstList.isEmpty())
        data_.globals().CurrentList = Startup::currentListFromFirstNode(firstList);
}

void TQuillmere1::historyRead(const QString &error)
{
    if (!error.isEmpty())
        ask_.error(error);
}

void TQuillmere1::applyWindowRect()
{
    // A first start (or a rectangle no screen can show) gets the designed size, centred.
    const MainWindowRect &rect = data_.windowRect();
    const QRect wanted(rect.WindowLeft, rect.WindowTop, rect.WindowWidth, rect.WindowHeight);
    if (rect.WindowWidth < 200 || rect.WindowHeight < 150 || !QGuiApplication::primaryScreen()) {
        const QScreen *primary = QGuiApplication::primaryScreen();
        QRect designed(0, 0, 987, 780);
        if (primary) {
            const QRect available = primary->availableGeometry();
            designed.moveCenter(available.center());
            designed = ScreenFit::fitted(designed, ScreenFit::frameMargins(this), available);
        }
        move(designed.topLeft());
        resize(designed.size());
        normalRect_ = designed;
        maximizeAtFirstPaint_ = rect.Maximized;
        return;
    }
    // The inner rectangle, as FormClose saves it: placing the frame at the inner area's
    // position would move the window by its title bar at every start.
    setGeometry(onNearestScreen(wanted, ScreenFit::frameMargins(this)));
    normalRect_ = geometry();
    // The state is set after the normal rectangle, which is what un-maximising returns to,
    // and once the start-up pages are open: asked for before, it is lost as they come in.
    maximizeAtFirstPaint_ = rect.Maximized;
}

void TQuillmere1::loadMainPicture()
{
    const QString path = data_.globals().MainPicture;
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path))
        return;
    QPixmap picture(path);
    if (!picture.isNull())
        pictureView_->setPixmap(picture);
}

void TQuillmere1::FirstPaint()
{
    if (std::exchange(maximizeAtFirstPaint_, false))
        setWindowState(windowState() | Qt::WindowMaximized);
    // The flag keeps the tips to the first paint of a start-up that went through.
    if (FirstPaintPending && data_.globals().StartTips)
        openDialog(QuikTipsDialog);
    FirstPaintPending = false;
}

void TQuillmere1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    rememberNormalRect();
}

void TQuillmere1::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    rememberNormalRect();
}

void TQuillmere1::rememberNormalRect()
{
    if (isVisible() && !isMaximized() && !isFullScreen() && !isMinimized())
        normalRect_ = geometry();
}

void TQuillmere1::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
    qApp->quit();
}

void TQuillmere1::FormClose()
{
    if (shutdownDone_)
        return;
    shutdownDone_ = true;
    // The help window's place and size go into the options with the rest; its web view must
    // also be gone before the web engine shuts down.
    if (HelpWin1) {
        HelpWin1->close();
        delete HelpWin1.data();
    }
    // A start-up stopped before the options were read writes nothing: the files would lose
    // what the user had.
    if (!startupCompleted_)
        return;
    MainWindowRect &rect = data_.windowRect();
    // Qt knows the normal rectangle only of a window it has seen resized or moved while
    // normal; one placed before it was shown and then maximised by the window manager has
    // none, and an empty rectangle here would cost the maximised state at the next start.
    const bool normal = !isMaximized() && !isFullScreen() && !isMinimized();
    QRect inner = normal ? geometry() : normalGeometry();
    if (!normal && (!inner.isValid() || inner.width() < 200 || inner.height() < 150))
        inner = normalRect_;
    rect.WindowLeft = inner.x();
    rect.WindowTop = inner.y();
    rect.WindowHeight = inner.height();
    rect.WindowWidth = inner.width();
    rect.Maximized = isMaximized();
    // Options that cannot be saved are logged by the data object; nobody is told at shutdown.
    data_.saveOptions();
    // Lists saved or deleted in the open maintenance dialog are written as if it were closed.
    if (auto *listMain = qobject_cast<TListMain1 *>(dialogs_[ListMainDialog].data()))
        listMain->FormClose();
    if (data_.globals().ListsChanged)
        listsPage_->SaveListDetails();
    if (data_.globals().HistoryChanged)
        historyPage_->SaveHistory();
}

// ---- Navigation ----

void TQuillmere1::OpenPage(const QString &address)
{
    openWindow(address);
}

TChildWin1 *TQuillmere1::openWindow(const QString &address)
{
    if (!data_.globals().NewWindowMode) {
        if (TChildWin1 *active = activeBrowserWindow())
            active->close();
    }
    auto *child = new TChildWin1(data_, ask_, *CMBADDR);
    connectWindow(child);
    mdiArea_->addSubWindow(child);
    child->FormShow(address);
    setPictureViewVisible(false);
    child->setWindowTitle(cutForDisplay(address));
    child->show();
    mdiArea_->setActiveSubWindow(child);
    windowTabBar_->addWindow(child);
    return child;
}

// Everything that listens to a browser window is connected here, once per window.
void TQuillmere1::connectWindow(TChildWin1 *child)
{
    connect(child, &TChildWin1::navigationCompleted, this,
            [this, child] { windowNavigated(child); });
    connect(child, &TChildWin1::statusTextChanged, this, [this, child](const QString &text) {
        if (child == activeBrowserWindow())
            statusPage_->setText(cutForDisplay(text));
    });
    connect(child, &TChildWin1::loadProgress, this,
            [this, child](int percent) { windowProgress(child, percent); });
    connect(child, &TChildWin1::closing, this, [this, child] { windowClosing(child); });
    connect(child, &TChildWin1::documentCompleted, &data_, [this, child](const QString &address) {
        if (child->remembersPage())
            data_.RecordVisit(child->LocationName(), address);
    });
    // Until its first navigation completes a window's caption is only the address asked for.
    connect(child, &QWidget::windowTitleChanged, this, [this, child] {
        if (child == activeBrowserWindow() && child->listIndex() != -1)
            updateTitle();
    });
    connect(child, &TChildWin1::popupBlocked, this, &TQuillmere1::showBlockedPopup);
    connect(child, &QMdiSubWindow::windowStateChanged, this, [this, child] {
        if (child == activeBrowserWindow())
            updateTitle();
    });
    connect(child, &TChildWin1::pageSaved, &data_,
            [this](const QString &title) { data_.addSavedPage(title); });
    // The collector exists once its dialog has been opened; until then nothing is collected.
    connect(child, &TChildWin1::navigationCompleted, this,
            [this](const QString &, const QString &address) {
                if (auto *collect = qobject_cast<TListAuto1 *>(dialogs_[ListAutoDialog].data()))
                    collect->CollectPage(address);
            });
}

void TQuillmere1::windowNavigated(TChildWin1 *child)
{
    data_.releaseTreeFilling();
    if (child->listIndex() == -1)
        child->setListIndex(windowList_.append(data_.globals().PageTitle));
    else if (windowList_.isValid(child->listIndex()))
        windowList_.rename(child->listIndex(), child->LocationName());
    if (child == activeBrowserWindow())
        updateTitle();
}

void TQuillmere1::windowClosing(TChildWin1 *child)
{
    const int removed = child->listIndex();
    if (windowList_.isValid(removed)) {
        windowList_.remove(removed);
        child->setListIndex(-1);
        // The windows after it move up one place in both lists.
        for (TChildWin1 *other : browserWindows()) {
            if (other->listIndex() > removed)
                other->setListIndex(other->listIndex() - 1);
        }
    }
    if (browserWindows().isEmpty()) {
        setPictureViewVisible(true);
        // Nothing may go on showing a page that is gone.
        statusPage_->clear();
        CMBADDR->setCurrentIndex(-1);
        CMBADDR->setEditText(QString());
        updateTitle();
    }
}

void TQuillmere1::windowProgress(TChildWin1 *child, int percent)
{
    if (child != activeBrowserWindow())
        return;
    statusPage_->setProgress(percent);
}

void TQuillmere1::selectWindowEntries(TChildWin1 *child)
{
    const QString caption = child->windowTitle();
    const int item = windowList_.findAddressItem(caption);
    if (item >= 0)
        windowList_.selectAddressItem(item);
    const int node = windowList_.findNode(caption);
    if (node < 0)
        return;
    child->setListIndex(node);
    windowList_.selectNode(node);
    statusPage_->setText(cutForDisplay(QStringLiteral("        ") + child->LocationName() +
                                       QStringLiteral(" - ") + child->LocationURL()));
}

void TQuillmere1::ShowHelp(const QString &name)
{
    THelpWin1::ShowHelp(data_, name);
}

void TQuillmere1::ActivateWindowByTitle(const QString &title)
{
    const QString wanted = CaseFold::upper(title);
    for (TChildWin1 *child : browserWindows()) {
        if (CaseFold::upper(child->windowTitle()) == wanted) {
            child->show();
            mdiArea_->setActiveSubWindow(child);
            return;
        }
    }
}

QList<TChildWin1 *> TQuillmere1::browserWindows() const
{
    QList<TChildWin1 *> windows;
    const QList<QMdiSubWindow *> all = mdiArea_->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : all) {
        auto *child = qobject_cast<TChildWin1 *>(window);
        if (child && !child->isClosing())
            windows.append(child);
    }
    return windows;
}

TChildWin1 *TQuillmere1::activeBrowserWindow() const
{
    auto *child = qobject_cast<TChildWin1 *>(mdiArea_->activeSubWindow());
    return child && !child->isClosing() ? child : nullptr;
}

void TQuillmere1::onSubWindowActivated()
{
    TChildWin1 *child = activeBrowserWindow();
    useEditMenuOf(child);
    statusPage_->hideProgress();
    updateTitle();
    if (!child)
        return;
    selectWindowEntries(child);
    child->FormActivate();
}

void TQuillmere1::useEditMenuOf(TChildWin1 *child)
{
    // The active browser window's Edit menu stands in the frame's place, so its short-cuts win.
    QAction *wanted = child ? child->editMenu()->menuAction() : mainEditMenu_->menuAction();
    if (currentEditAction_ == wanted)
        return;
    QMenuBar *bar = menuBar();
    const QList<QAction *> top = bar->actions();
    QAction *before = top.value(1);
    if (currentEditAction_) {
        const qsizetype at = top.indexOf(currentEditAction_.data());
        before = top.value(at + 1);
        bar->removeAction(currentEditAction_);
    }
    bar->insertAction(before, wanted);
    currentEditAction_ = wanted;
}

void TQuillmere1::updateWindowMenu()
{
    const QList<QAction *> actions = windowMenu_->actions();
    for (QAction *action : actions) {
        if (!arrangeActions_.contains(action))
            windowMenu_->removeAction(action);
    }
    const QList<TChildWin1 *> windows = browserWindows();
    for (QAction *action : std::as_const(arrangeActions_))
        action->setEnabled(!windows.isEmpty());
    if (windows.isEmpty())
        return;
    windowMenu_->addSeparator();
    TChildWin1 *active = activeBrowserWindow();
    int number = 1;
    for (TChildWin1 *child : windows) {
        const QString text = number < 10
                                 ? QStringLiteral("&%1 %2").arg(number).arg(child->windowTitle())
                                 : QStringLiteral("%1 %2").arg(number).arg(child->windowTitle());
        QAction *action = windowMenu_->addAction(text);
        action->setCheckable(true);
        action->setChecked(child == active);
        QPointer<TChildWin1> target(child);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                mdiArea_->setActiveSubWindow(target);
        });
        ++number;
    }
}

void TQuillmere1::tileWindows(Qt::Orientation orientation)
{
    // Side by side (or one above the other) while each keeps its bars and a few lines of its
    // page; more windows than that fill a grid, and beyond the grid they share its cells.
    const QList<TChildWin1 *> windows = browserWindows();
    if (windows.isEmpty())
        return;
    const QRect area = mdiArea_->viewport()->rect();
    const QSize least = (windows[0]->minimumSizeHint() + QSize(0, kLeastPageHeight))
                            .expandedTo(QSize(kLeastPageWidth, 0))
                            .boundedTo(area.size());
    const int count = static_cast<int>(windows.size());
    const int maxRows = std::max(1, area.height() / std::max(1, least.height()));
    const int maxCols = std::max(1, area.width() / std::max(1, least.width()));
    int rows = 1;
    int cols = 1;
    if (orientation == Qt::Horizontal) {
        rows = std::min(count, maxRows);
        cols = std::min(maxCols, (count + rows - 1) / rows);
    } else {
        cols = std::min(count, maxCols);
        rows = std::min(maxRows, (count + cols - 1) / cols);
    }
    const int cellWidth = area.width() / cols;
    const int cellHeight = area.height() / rows;
    for (int i = 0; i < count; ++i) {
        const int cell = i % (rows * cols);
        const int row = orientation == Qt::Horizontal ? cell % rows : cell / cols;
        const int col = orientation == Qt::Horizontal ? cell / rows : cell % cols;
        TChildWin1 *child = windows[i];
        child->showNormal();
        child->setGeometry(col * cellWidth, row * cellHeight, cellWidth, cellHeight);
    }
}

void TQuillmere1::cascadeWindows()
{
    // Each window a step below and right of the one before, all of a size to read a page in,
    // starting over at the top once the next step would leave the area.
    const QList<TChildWin1 *> windows = browserWindows();
    const QRect area = mdiArea_->viewport()->rect();
    const int step = std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize size = QSize(area.width() * 3 / 4, area.height() * 3 / 4)
                           .expandedTo(windows.isEmpty() ? QSize() : windows[0]->minimumSizeHint())
                           .boundedTo(area.size());
    const int room = std::max(
        1, std::min(area.width() - size.width(), area.height() - size.height()) / step + 1);
    for (int i = 0; i < windows.size(); ++i) {
        TChildWin1 *child = windows[i];
        child->showNormal();
        const int offset = (i % room) * step;
        child->setGeometry(QRect(QPoint(offset, offset), size));
        child->raise();
    }
    if (TChildWin1 *active = activeBrowserWindow())
        active->raise();
}

void TQuillmere1::focusAddressBox()
{
    CMBADDR->setFocus(Qt::ShortcutFocusReason);
    CMBADDR->lineEdit()->selectAll();
}

void TQuillmere1::updateTitle()
{
    const QString app = QStringLiteral("Quillmere");
    const TChildWin1 *child = activeBrowserWindow();
    if (!child || child->listIndex() == -1 || child->windowTitle().isEmpty()) {
        setWindowTitle(app);
        return;
    }
    QString title = child->windowTitle();
    if (title.size() > kCaptionLimit)
        title = title.left(kCaptionLimit - 1) + QChar(0x2026);
    setWindowTitle(title + QStringLiteral(" - ") + app);
}

void TQuillmere1::showBlockedPopup(const QString &host, const QString &address)
{
    if (host != blockedHost_)
        blockedPopups_.clear();
    // A page that floods gets a few of its windows opened when allowed, not hundreds.
    if (!address.isEmpty() && !blockedPopups_.contains(address) &&
        blockedPopups_.size() < kBlockedPopupsKept)
        blockedPopups_ << address;
    blockedHost_ = host;
    const QString site = host.isEmpty() ? QStringLiteral("this page") : host;
    statusPage_->setText(QStringLiteral("Pop-up window blocked from %1").arg(site));
    // The page's own status text soon takes the panel; the button stays until it is used.
    allowPopups_->setText(QStringLiteral("Pop-up blocked: allow %1").arg(site));
    allowPopups_->setToolTip(
        QStringLiteral("Let %1 open windows without a click until the program ends").arg(site));
    allowPopups_->show();
}

// ---- Commands ----

void TQuillmere1::TNewWinBtnClick()
{
    ::OpenPage(data_.globals().StartPage);
}

void TQuillmere1::THomeBtnClick()
{
    ::OpenPage(data_.globals().HomePage);
}

void TQuillmere1::TSearchBtnClick()
{
    ::OpenPage(data_.globals().SearchPage);
}

void TQuillmere1::THelpBtnClick()
{
    ::ShowHelp(QStringLiteral("Index.Htm"));
}

void TQuillmere1::TSwitchBtnClick()
{
    TGlobals &g = data_.globals();
    if (g.NewWindowMode) {
        TSwitchBtn->setIcon(bitmap(data_, QStringLiteral("BulbOff.Bmp")));
        g.NewWindowMode = false;
    } else {
        TSwitchBtn->setIcon(bitmap(data_, QStringLiteral("BulbOn.Bmp")));
        g.NewWindowMode = true;
    }
}

void TQuillmere1::TGoBtnClick()
{
    const QString text = CMBADDR->currentText();
    const QList<TChildWin1 *> windows = browserWindows();
    const bool isTitle = std::any_of(windows.cbegin(), windows.cend(), [&text](TChildWin1 *child) {
        return CaseFold::sameText(child->windowTitle(), text);
    });
    openTyped(TypedAddress::forGo(text, isTitle));
}

void TQuillmere1::CMBADDRKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        openTyped(TypedAddress::forEnter(CMBADDR->currentText()));
}

void TQuillmere1::openTyped(const TypedTarget &target)
{
    switch (target.kind) {
    case TypedTarget::Address:
        ::OpenPage(target.text);
        return;
    case TypedTarget::WindowTitle:
        ::ActivateWindowByTitle(target.text);
        ::OpenPage(data_.globals().CurrentUrl);
        return;
    case TypedTarget::Search:
        break;
    }
    const QString searchPage = data_.globals().SearchPage.trimmed();
    if (searchPage.isEmpty()) {
        statusBar()->showMessage(
            QStringLiteral("\"%1\" is not a web address, and no search page is set to look it up")
                .arg(target.text),
            kStatusNoticeMs);
        return;
    }
    ::OpenPage(TypedAddress::searchAddress(searchPage, target.text));
    statusBar()->showMessage(
        QStringLiteral("\"%1\" is not a web address: searching for it").arg(target.text),
        kStatusNoticeMs);
}

void TQuillmere1::CMBADDRClick(int index)
{
    if (index >= 0)
        ::ActivateWindowByTitle(CMBADDR->itemText(index));
}

bool TQuillmere1::eventFilter(QObject *watched, QEvent *event)
{
    const bool addressBox = watched == CMBADDR || watched == CMBADDR->lineEdit();
    if (addressBox && event->type() == QEvent::ShortcutOverride) {
        // Cut, copy and paste in the address box take its whole text: leave the keys to the
        // Edit menu of the frame or of the active browser window.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
            key->matches(QKeySequence::Paste)) {
            event->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TQuillmere1::OpenFile1Click()
{
    const QString path = ask_.openFile(QStringLiteral("Open File"), QString(), {});
    if (path.isEmpty())
        return;
    data_.globals().HomePage = path;
    // A page archive becomes a list; any other archive opens as it always did.
    if (!pageArchives_->openArchiveFile(path))
        ::OpenPage(path);
}

// A finished page archive on the attachment list of a new message.
void TQuillmere1::mailArchive(const QString &zipPath, const QString &subject)
{
    openMail(QStringLiteral("S"));
    if (auto *mail = qobject_cast<TEMail1 *>(dialog(EMailDialog)))
        mail->attachFiles({zipPath}, subject);
}

// The window list's menu: the pages of the windows picked, or of all of them, as one archive.
void TQuillmere1::windowListMenu(const QPoint &at)
{
    QList<TChildWin1 *> picked;
    const QList<QTreeWidgetItem *> selected = TreeView1->selectedItems();
    const QList<TChildWin1 *> windows = browserWindows();
    for (TChildWin1 *child : windows) {
        for (const QTreeWidgetItem *node : selected) {
            if (child->windowTitle() == node->text(0)) {
                picked << child;
                break;
            }
        }
    }
    QMenu menu(this);
    QAction *some = menu.addAction(QStringLiteral("Send &Selected as Archive..."), this,
                                   [this, picked] { pageArchives_->sendWindows(picked); });
    some->setEnabled(!picked.isEmpty());
    QAction *all = menu.addAction(QStringLiteral("Send &All as Archive..."), this,
                                  [this, windows] { pageArchives_->sendWindows(windows); });
    all->setEnabled(!windows.isEmpty());
    menu.exec(TreeView1->viewport()->mapToGlobal(at));
}

void TQuillmere1::TPrevBtnClick()
{
    mdiArea_->activatePreviousSubWindow();
}

void TQuillmere1::TNextBtnClick()
{
    mdiArea_->activateNextSubWindow();
}

void TQuillmere1::Timer1Timer()
{
    statusClock_->showTime(QDateTime::currentDateTime());
}

bool TQuillmere1::addressBoxHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == CMBADDR || focus == CMBADDR->lineEdit());
}

void TQuillmere1::copyAddressBox()
{
    QApplication::clipboard()->setText(CMBADDR->currentText());
}

void TQuillmere1::Copy1Click()
{
    if (addressBoxHasFocus())
        copyAddressBox();
}

void TQuillmere1::Cut1Click()
{
    if (!addressBoxHasFocus())
        return;
    copyAddressBox();
    CMBADDR->setEditText(QString());
}

void TQuillmere1::Paste1Click()
{
    if (addressBoxHasFocus())
        CMBADDR->setEditText(QApplication::clipboard()->text());
}

void TQuillmere1::ShowSelectedWindow()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node)
        return;
    for (TChildWin1 *child : browserWindows()) {
        if (child->windowTitle() == node->text(0)) {
            child->show();
            mdiArea_->setActiveSubWindow(child);
            return;
        }
    }
}

// ---- The client area ----

void TQuillmere1::setPictureViewVisible(bool visible)
{
    clientStack_->setCurrentWidget(visible ? static_cast<QWidget *>(pictureView_) : mdiArea_);
}

bool TQuillmere1::pictureViewShown() const
{
    return clientStack_->currentWidget() == pictureView_;
}
