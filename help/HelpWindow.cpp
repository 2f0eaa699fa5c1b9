/*
 * Runs one help window that shows local HTML topics in a web view, with back, forward, home and
 * find buttons and a floating topic search panel. ShowHelp resolves a topic inside the Help folder
 * and stores it in HelpTopic. It then either turns the open window to that topic or builds and
 * shows a new one, and HelpOpen together with the HelpWin1 pointer decide which. The window's
 * place is read on show and written back on close, and a missing topic gets a page of the window's
 * own.
 */
#include "help/HelpWindow.h"

#include "app/ProgramData.h"
#include "app/TextFile.h"
#include "controls/AccessibleNames.h"
#include "controls/ApplyScheme.h"
#include "controls/ThemeIcon.h"
#include "help/HelpBounds.h"
#include "help/HelpTopics.h"
#include "help/SearchPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

// The pointer is guarded: WA_DeleteOnClose deletes the window when it closes, and the pointer then
// reads null.
QPointer<THelpWin1> HelpWin1;

namespace {

QString lastHelpPage;

// The primary screen comes first, then the others, each given as its available area.
QList<QRect> availableScreens()
{
    QList<QRect> screens;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    }
    return screens;
}

} // namespace

THelpWin1::THelpWin1(ProgramData &data, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), data_(data), g_(data.globals())
{
    setObjectName(QStringLiteral("HelpWin1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help with ..."));
    WebBrowser1 = new QWebEngineView(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createToolBar());
    layout->addWidget(WebBrowser1, 1);
    createSearchPanel();
    connect(WebBrowser1, &QWebEngineView::urlChanged, this,
            &THelpWin1::WebBrowser1NavigateComplete2);
    connect(WebBrowser1, &QWebEngineView::loadFinished, this,
            &THelpWin1::WebBrowser1DocumentComplete);
    connect(&data_, &ProgramData::settingsChanged, this, &THelpWin1::InitColors);
}

QWidget *THelpWin1::createToolBar()
{
    auto *strip = new QWidget(this);
    // ToolBar1 is created before the buttons, because createButton parents each one to it.
    ToolBar1 = new QFrame(strip);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    static_cast<QFrame *>(ToolBar1)->setFrameShape(QFrame::StyledPanel);
    TBackBtn = createButton(QStringLiteral("TBackBtn"), QStringLiteral("Go Back one Page"),
                            ThemeIcon::themed("go-previous", QStyle::SP_ArrowBack));
    TfrwdBtn = createButton(QStringLiteral("TfrwdBtn"), QStringLiteral("Go Forward One Page"),
                            ThemeIcon::themed("go-next", QStyle::SP_ArrowForward));
    THomeBtn = createButton(QStringLiteral("THomeBtn"), QStringLiteral("Go to Home Page"),
                            ThemeIcon::themed("go-home", QStyle::SP_DirHomeIcon));
    TFindBtn =
        createButton(QStringLiteral("TFindBtn"), QStringLiteral("Search Help for Topic"), {});
    // The button is created without an icon, then given the bitmap from the Bmps folder when that
    // loads, or a theme icon otherwise.
    TFindBtn->setIcon(findButtonPicture(QStringLiteral("search16_h.bmp"), "edit-find",
                                        QStyle::SP_FileDialogContentsView));
    auto *buttons = new QHBoxLayout(ToolBar1);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(1);
    for (QToolButton *button : {TBackBtn, TfrwdBtn, THomeBtn, TFindBtn})
        buttons->addWidget(button);
    // The buttons keep to the right edge, clear of the page's own headings.
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 10, 0);
    row->addStretch(1);
    row->addWidget(ToolBar1);
    connect(TBackBtn, &QToolButton::clicked, this, &THelpWin1::TBackBtnClick);
    connect(TfrwdBtn, &QToolButton::clicked, this, &THelpWin1::TfrwdBtnClick);
    connect(THomeBtn, &QToolButton::clicked, this, &THelpWin1::THomeBtnClick);
    connect(TFindBtn, &QToolButton::clicked, this, &THelpWin1::TFindBtnClick);
    return strip;
}

QToolButton *THelpWin1::createButton(const QString &name, const QString &hint, const QIcon &icon)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    button->setFixedSize(23, 25);
    return button;
}

void THelpWin1::createSearchPanel()
{
    // The panel sits outside the layout as a floating child over the page. It is placed below the
    // tool strip and stays hidden until the find button shows it.
    Panel1 = new TSearchPanel(this);
    Panel1->move(0, 36);
    Panel1->hide();
    Panel1->ListBox1->addItems(HelpTopics::titles());
    // Without a completer, typing is not filled in from the combo's own items, so editTextChanged
    // sees only what was typed.
    Panel1->CMBINDEX->setCompleter(nullptr);
    connect(Panel1->CMBINDEX, &QComboBox::editTextChanged, this, &THelpWin1::CMBINDEXChange);
    connect(Panel1->CMBINDEX->lineEdit(), &QLineEdit::returnPressed, this,
            &THelpWin1::CMBINDEXKeyDown);
    connect(Panel1->ListBox1, &QListWidget::itemActivated, this, &THelpWin1::ListBox1DblClick);
    Panel1->CMBINDEX->setAccessibleName(QStringLiteral("Help Topic"));
    Panel1->ListBox1->setAccessibleName(QStringLiteral("Help Topics"));
    AccessibleNames::fromHints(this);
}

void THelpWin1::ShowHelp(ProgramData &data, const QString &name)
{
    TGlobals &g = data.globals();
    // The name is matched in the Help folder without regard to case, so a request for index.htm
    // can open Index.Htm.
    g.HelpTopic = TextFile::resolveNoCase(data.filePath(QStringLiteral("Help")), name);
    // HelpOpen is cleared on close and the pointer turns null on deletion, and both must hold for
    // the window to be reused. This also routes the window's own Home button and topic list back
    // to the same window.
    if (g.HelpOpen && HelpWin1) {
        HelpWin1->turnToTopic();
        return;
    }
    HelpWin1 = new THelpWin1(data);
    // FormShow runs before show(), so the window is placed and captioned before it appears.
    HelpWin1->FormShow();
    HelpWin1->show();
    HelpWin1->raise();
    HelpWin1->activateWindow();
}

QString THelpWin1::LastHelpPage()
{
    return lastHelpPage;
}

void THelpWin1::turnToTopic()
{
    // Turning here rather than on activation: the window may already be the active one, and a
    // later activation must not undo the links the user has followed since.
    NewPage();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void THelpWin1::FormShow()
{
    NewPage();
    // The caption is set now from whatever title the view has; loadFinished sets it again once the
    // page has loaded.
    if (QFileInfo(g_.HelpTopic).isFile())
        showCaption(g_.HelpTopic);
    placeWindow();
    g_.HelpOpen = true;
    SearchShown = false;
    FillTopicFiles();
    InitColors();
}

void THelpWin1::InitColors()
{
    ApplyScheme::applyListColors(Panel1->ListBox1, g_);
    ApplyScheme::applyListColors(Panel1->CMBINDEX, g_);
}

void THelpWin1::placeWindow()
{
    const QRect rect = HelpBounds::onScreen(HelpBounds::limited(g_), availableScreens());
    g_.HelpLeft = rect.left();
    g_.HelpTop = rect.top();
    g_.HelpWidth = rect.width();
    g_.HelpHeight = rect.height();
    // Kept as the frame's place and the page area's size, and given back the same way, so the
    // window opens where it closed.
    move(rect.topLeft());
    resize(rect.size());
}

void THelpWin1::NewPage()
{
    // This is recorded even when the topic is missing, so LastHelpPage reports what was asked for.
    lastHelpPage = g_.HelpTopic;
    if (!QFileInfo(g_.HelpTopic).isFile()) {
        showMissingTopic(g_.HelpTopic);
        return;
    }
    WebBrowser1->load(QUrl::fromLocalFile(g_.HelpTopic));
}

// The engine's own error page would only say that a file was not found, in its words.
void THelpWin1::showMissingTopic(const QString &path)
{
    const QFileInfo topic(path);
    // Both values are escaped because they go into HTML; a name holding < or & would otherwise
    // become markup.
    const QString name = topic.fileName().toHtmlEscaped();
    const QString folder = QDir::toNativeSeparators(topic.absolutePath()).toHtmlEscaped();
    // The base URL is the folder with a trailing slash, so the relative link to Index.Htm resolves
    // inside the help folder.
    WebBrowser1->setHtml(
        QStringLiteral("<html><head><title>Missing help topic</title></head><body>"
                       "<h2>This help topic is missing</h2>"
                       "<p>The page <b>%1</b> is not in the help folder <b>%2</b>.</p>"
                       "<p>Reinstalling Quillmere puts the help pages back. The other topics "
                       "are in the <a href=\"Index.Htm\">table of contents</a>.</p>"
                       "</body></html>")
            .arg(name, folder),
        QUrl::fromLocalFile(topic.absolutePath() + QLatin1Char('/')));
    setWindowTitle(QStringLiteral("Help with ") + topic.completeBaseName());
}

// Names the topic, never the file's path: the page's own title, or else its file name.
void THelpWin1::showCaption(const QString &page)
{
    const QString title = WebBrowser1->title();
    // A title holding a slash or starting with file: looks like a path or URL, so the file's base
    // name is used instead. For example, Tips.htm without a title gives "Help with Tips".
    const bool ownTitle = !title.isEmpty() && !title.contains(QLatin1Char('/')) &&
                          !title.startsWith(QStringLiteral("file:"));
    setWindowTitle(QStringLiteral("Help with ") +
                   (ownTitle ? title : QFileInfo(page).completeBaseName()));
}

void THelpWin1::WebBrowser1DocumentComplete(bool ok)
{
    // The caption names the page on show, also after a link or Back, once it is there.
    const QUrl shown = WebBrowser1->url();
    // Our page for a missing topic stands at the help folder and has its caption already.
    if (!shown.isLocalFile() || QFileInfo(shown.toLocalFile()).isDir())
        return;
    // A failed load of a file that exists changes nothing. A failed load of a file that does not
    // exist, such as a broken link, gets the missing-topic page.
    if (ok)
        showCaption(shown.toLocalFile());
    else if (!QFileInfo(shown.toLocalFile()).exists())
        showMissingTopic(shown.toLocalFile());
}

void THelpWin1::FillTopicFiles()
{
    TopicFiles = HelpTopics::files();
}

void THelpWin1::WebBrowser1NavigateComplete2(const QUrl &url)
{
    // This stores the URL as a string, so LastHelpPage may give a file: URL as well as the plain
    // path that NewPage stores.
    lastHelpPage = url.toString();
}

void THelpWin1::TBackBtnClick()
{
    WebBrowser1->back();
}

void THelpWin1::TfrwdBtnClick()
{
    WebBrowser1->forward();
}

void THelpWin1::THomeBtnClick()
{
    // This window is already open, so ShowHelp turns it to the index rather than opening another.
    ShowHelp(data_, QStringLiteral("Index.htm"));
}

void THelpWin1::TFindBtnClick()
{
    SearchShown = !SearchShown;
    Panel1->setVisible(SearchShown);
    if (SearchShown) {
        Panel1->raise();
        Panel1->CMBINDEX->setFocus();
        // While the panel shows, the button carries an undo picture, and a second click hides the
        // panel again.
        TFindBtn->setIcon(
            findButtonPicture(QStringLiteral("Undo.bmp"), "edit-undo", QStyle::SP_ArrowBack));
    } else {
        TFindBtn->setIcon(findButtonPicture(QStringLiteral("search16_h.bmp"), "edit-find",
                                            QStyle::SP_FileDialogContentsView));
    }
}

QIcon THelpWin1::findButtonPicture(const QString &file, const char *themeName,
                                   int standardPixmap) const
{
    const QString path = TextFile::resolveNoCase(data_.filePath(QStringLiteral("Bmps")), file);
    const QPixmap picture(path);
    if (!picture.isNull())
        return QIcon(picture);
    return ThemeIcon::themed(themeName, standardPixmap);
}

void THelpWin1::CMBINDEXChange(const QString &text)
{
    // The found index is used as a list row, which holds because ListBox1 was filled from
    // HelpTopics::titles(); -1 leaves the selection alone.
    const int found = HelpTopics::findTopic(text);
    if (found >= 0)
        Panel1->ListBox1->setCurrentRow(found);
}

void THelpWin1::CMBINDEXKeyDown()
{
    // Each Enter appends the typed text to the combo's items, then opens whatever row
    // CMBINDEXChange last selected.
    Panel1->CMBINDEX->addItem(Panel1->CMBINDEX->currentText());
    ListBox1DblClick();
}

void THelpWin1::ListBox1DblClick()
{
    const int row = Panel1->ListBox1->currentRow();
    // Rows follow the titles and TopicFiles follows the files; this check keeps a row with no
    // file, or no selected row, from reaching at().
    if (row < 0 || row >= TopicFiles.size())
        return;
    ShowHelp(data_, TopicFiles.at(row).trimmed());
}

void THelpWin1::closeEvent(QCloseEvent *event)
{
    g_.HelpLeft = pos().x();
    g_.HelpTop = pos().y();
    g_.HelpHeight = height();
    g_.HelpWidth = width();
    g_.HelpOpen = false;
    QWidget::closeEvent(event);
}

void THelpWin1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A panel the user left near the right or bottom edge stays within reach.
    if (Panel1->x() + Panel1->width() > width() || Panel1->y() + Panel1->height() > height())
        Panel1->move(qBound(0, Panel1->x(), qMax(0, width() - Panel1->width())),
                     qBound(0, Panel1->y(), qMax(0, height() - Panel1->height())));
}
