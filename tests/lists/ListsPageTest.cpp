/*
 * Checks the Lists page tree against a folder of two list files: mouse clicks, the Space, Return
 * and Delete keys, the three dialog buttons, adding the current address to the current list, and
 * file errors. init writes WebPageList.INI with the lists News and Tools, each line holding a name
 * and description between "|@|" separators, and WebPageListDtl.INI with one line per page naming
 * its list, then builds the page, loads the panel and expands every node. List nodes are top-level
 * rows with their pages as children: News has two and Tools one. Questions, answers and errors go
 * through the scripted ask, opened pages through the recording navigation.
 */
#include "lists/ListsPage.h"

#include "ScriptedAsk.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "lists/ListStore.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

// The Lists page: what clicks, double clicks and the Delete key do to the tree and the state.
class ListsPageTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonsWaitForTheirDialogs();
    void clickPicksTheCurrentList();
    void doubleClickOpensPages();
    void longNameDoesNotMoveTheTree();
    void keysPickTheListAndOpenPages();
    void deleteKeyAsksFirst();
    void addToCurrentList();
    void fileErrorsReachTheErrorBox();

private:
    void write(const QString &name, const QByteArray &bytes);
    QRect nodeRect(const QModelIndex &index) const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TListsPage> page_;
    // Not owned; taken from the page in each init and only valid while page_ lives.
    QTreeView *view_ = nullptr;
    RecordingNavigation navigation_;
    ScriptedAsk ask_;
    // Declared after page_, yet cleanup resets it after the page, since the page is built on it.
    std::unique_ptr<ProgramData> data_;
};

void ListsPageTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    Globals = TGlobals();
    ask_ = ScriptedAsk();
    navigation_ = RecordingNavigation();
    setNavigation(&navigation_);

    // Each list line is name, description and two empty fields, ending in CRLF.
    write("WebPageList.INI", "News|@|Morning reading|@||@|\r\nTools|@|Daily pages|@||@|\r\n");
    write("WebPageListDtl.INI", "News|@|http://front.example/\r\nNews|@|http://sport.example/\r\n"
                                "Tools|@|http://calc.example/\r\n");
    data_ = std::make_unique<ProgramData>(Globals, dir_->path());
    page_ = std::make_unique<TListsPage>(*data_, ask_);
    page_->resize(300, 400);
    page_->LoadListsPanel();
    page_->show();
    // The cast yields null for any other view type, and the QVERIFY stops the test there.
    view_ = qobject_cast<QTreeView *>(page_->treeView());
    QVERIFY(view_);
    view_->expandAll();
    QVERIFY(QTest::qWaitForWindowExposed(page_.get()));
}

void ListsPageTest::cleanup()
{
    // Page first, then navigation, then the data it was built from.
    page_.reset();
    setNavigation(nullptr);
    data_.reset();
}

void ListsPageTest::write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir_->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file closes when it goes out of scope, so the bytes are on disk before the page reads
    // them.
    file.write(bytes);
}

QRect ListsPageTest::nodeRect(const QModelIndex &index) const
{
    // Row rectangle in viewport coordinates; clicks aim at its centre.
    return view_->visualRect(index);
}

void ListsPageTest::buttonsWaitForTheirDialogs()
{
    const QList<QPair<QAbstractButton *, QString>> buttons{
        {page_->listMainButton(), "Create and Maintain Web Page Lists"},
        {page_->listAddUrlButton(), "Add Web Pages to Web Page List"},
        {page_->listRunButton(), "Run Web Page List"}};
    for (const auto &[button, hint] : buttons) {
        // All three start disabled, each with its own hint.
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), hint);
    }
    // A list node reads "name - description".
    QCOMPARE(page_->firstNodeText(), QString("News - Morning reading"));

    // Enabled by the window that owns the dialogs, each asks for its own.
    QSignalSpy maintain(page_.get(), &TListsPage::maintainListsRequested);
    QSignalSpy add(page_.get(), &TListsPage::addPagesRequested);
    QSignalSpy run(page_.get(), &TListsPage::runListRequested);
    // Each click must raise only its own signal, so the three counts together read 1, 1, 1.
    for (const auto &[button, hint] : buttons) {
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE((QList<int>{int(maintain.count()), int(add.count()), int(run.count())}),
             (QList<int>{1, 1, 1}));
}

void ListsPageTest::clickPicksTheCurrentList()
{
    const QModelIndex tools = view_->model()->index(1, 0);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, nodeRect(tools).center());
    // Clicking a list node shows its "name - description" text and makes that list current.
    QCOMPARE(page_->label()->text(), QString("Tools - Daily pages"));
    QCOMPARE(Globals.CurrentList, QString("Tools"));

    // A page node: its address holds no "-", so no list is current afterwards.
    const QModelIndex page = view_->model()->index(0, 0, tools);
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, nodeRect(page).center());
    QCOMPARE(page_->label()->text(), QString("http://calc.example/"));
    // An empty CurrentList means no list is current.
    QCOMPARE(Globals.CurrentList, QString());

    page_->clearLabel();
    QCOMPARE(page_->label()->text(), QString());
}

void ListsPageTest::doubleClickOpensPages()
{
    const QModelIndex news = view_->model()->index(0, 0);
    const QModelIndex sport = view_->model()->index(1, 0, news);
    view_->setCurrentIndex(news);
    // Double-clicking a list node, not a page, opens nothing.
    page_->TreeView3DblClick(news);
    QVERIFY(navigation_.opened.isEmpty());

    // A real double click: press and release, then the second press arrives as a double click.
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, nodeRect(sport).center());
    QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, nodeRect(sport).center());
    QCOMPARE(navigation_.opened, QStringList({"http://sport.example/"}));
}

void ListsPageTest::longNameDoesNotMoveTheTree()
{
    const QString description =
        QStringLiteral("the morning papers, the weather and the trains, read over breakfast");
    write("WebPageList.INI", "Daily|@|" + description.toUtf8() + "|@||@|\r\n");
    write("WebPageListDtl.INI", "Daily|@|http://front.example/\r\n");
    page_->LoadListsPanel();
    view_->expandAll();
    // Narrower than the long label text, so a label that grew the page would shift the tree.
    page_->resize(180, 400);
    QTRY_COMPARE(page_->width(), 180);
    const QModelIndex daily = view_->model()->index(0, 0);
    const QModelIndex front = view_->model()->index(0, 0, daily);
    const QPoint treeAt = view_->mapTo(page_.get(), QPoint());
    // The first click of a double click sets the label; the second must land on the same row.
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, nodeRect(daily).center());
    QCOMPARE(page_->label()->text(), QStringLiteral("Daily - ") + description);
    QCoreApplication::processEvents();
    // The tree sits where it did before the label changed.
    QCOMPARE(view_->mapTo(page_.get(), QPoint()), treeAt);
    // The full text stays readable in the tooltip when the label is cut.
    QCOMPARE(page_->label()->toolTip(), page_->label()->text());
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, nodeRect(front).center());
    // The double click lands on the page row and opens its address.
    QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, nodeRect(front).center());
    QCOMPARE(navigation_.opened, QStringList{"http://front.example/"});
}

// Space and Return do for the keyboard what a click and a double click do.
void ListsPageTest::keysPickTheListAndOpenPages()
{
    view_->setFocus();
    QTRY_VERIFY(view_->hasFocus());
    const QModelIndex tools = view_->model()->index(1, 0);
    view_->setCurrentIndex(tools);
    QTest::keyClick(view_, Qt::Key_Space);
    QCOMPARE(Globals.CurrentList, QString("Tools"));
    QCOMPARE(page_->label()->text(), QString("Tools - Daily pages"));
    QVERIFY(navigation_.opened.isEmpty());

    view_->setCurrentIndex(view_->model()->index(0, 0, tools));
    QTest::keyClick(view_, Qt::Key_Return);
    QCOMPARE(navigation_.opened, QStringList({"http://calc.example/"}));
}

void ListsPageTest::deleteKeyAsksFirst()
{
    const QStringList &questions = ask_.questions;
    const QModelIndex news = view_->model()->index(0, 0);
    view_->setCurrentIndex(news);
    view_->setFocus();

    // Delete only asks; with no answer scripted the node stays and nothing is marked changed.
    QTest::keyClick(view_, Qt::Key_Delete);
    QCOMPARE(questions, QStringList({"Do You want to Delete the Web Page from List - News - "
                                     "Morning reading ?"}));
    QCOMPARE(view_->model()->rowCount(), 2);
    QVERIFY(!Globals.ListsChanged);

    // Return on a list node asks nothing more and opens nothing.
    QTest::keyClick(view_, Qt::Key_Return);
    QCOMPARE(questions.size(), 1);

    // A scripted yes makes the next Delete remove News and mark the lists changed.
    ask_.answers << true;
    QTest::keyClick(view_, Qt::Key_Delete);
    QCOMPARE(view_->model()->rowCount(), 1);
    QVERIFY(Globals.ListsChanged);
    QVERIFY(page_->SaveListDetails());
    QFile file(dir_->filePath("WebPageListDtl.INI"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Both News pages went with their list, leaving only the Tools line, still ending in CRLF.
    QCOMPARE(file.readAll(), QByteArray("Tools|@|http://calc.example/\r\n"));
}

void ListsPageTest::addToCurrentList()
{
    QSignalSpy shown(page_.get(), &TListsPage::showRequested);
    // Lowercase "news" still finds the list "News".
    Globals.CurrentList = "news";
    Globals.CurrentUrl = "http://new.example/";
    page_->AddToCurrentList();
    // Adding the same address twice keeps one copy but asks to be shown both times.
    page_->AddToCurrentList();
    QCOMPARE(shown.count(), 2);
    QCOMPARE(
        data_->lists().ListPages("News"),
        QStringList({"http://front.example/", "http://sport.example/", "http://new.example/"}));
    QVERIFY(Globals.ListsChanged);
    QVERIFY(ask_.errors.isEmpty());
}

void ListsPageTest::fileErrorsReachTheErrorBox()
{
    QVERIFY(QFile::remove(dir_->filePath("WebPageListDtl.INI")));
    // A folder under the file's name makes both reading and writing it fail.
    QVERIFY(QDir(dir_->path()).mkdir("WebPageListDtl.INI"));
    page_->LoadListsPanel();
    QCOMPARE(ask_.errors.size(), 1);
    // The list file still yields its two lists though the page file could not be read.
    QCOMPARE(view_->model()->rowCount(), 2);
    QVERIFY(!page_->SaveListDetails());
    // Saving reports failure and adds a second error.
    QCOMPARE(ask_.errors.size(), 2);
}

QTEST_MAIN(ListsPageTest)
#include "ListsPageTest.moc"
