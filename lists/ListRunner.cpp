/*
 * Runs a timed show of one web page list. The user picks a list in a combo box, and each run tick
 * of Timer1 emits a request for the next page's address. A separate one-second clock_ only
 * refreshes the progress text. While a run is on, an application-wide event filter watches for
 * typing in other windows and holds back ticks until typingPause_ runs out. The running state is
 * the shared ListRunning flag, which startRun and stopRun switch together with the filter and all
 * three timers.
 */
#include "lists/ListRunner.h"

#include "app/Ask.h"
#include "app/CaseFold.h"
#include "app/Logging.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "controls/ApplyScheme.h"
#include "lists/ListStore.h"
#include "lists/RunPicture.h"
#include "ui_ListRunner.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>

namespace {

const QString kHelpPage = QStringLiteral("running_a_web_site_list.htm");
// How long after the last key a page waits: long enough to finish a word or an address.
constexpr int kTypingPauseMs = 4000;

} // namespace

TListRun1::TListRun1(ProgramData &data, Ask &ask, QWidget *parent)
    : TDialogForm(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      data_(data), ask_(ask), ui_(std::make_unique<Ui::TListRun1>())
{
    ui_->setupUi(this);
    ui_->OKBtn1->setIcon(RunPicture::check(data_));
    Timer1 = new QTimer(this);
    // The first run opens its first page one second after Run; stopRun later sets this to
    // IntervalSeconds[0], so later runs wait 3 s (3 * 1000 ms) before their first page.
    Timer1->setInterval(1000);
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    typingPause_ = new QTimer(this);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(kTypingPauseMs);
    connect(Timer1, &QTimer::timeout, this, &TListRun1::Timer1Timer);
    connect(clock_, &QTimer::timeout, this, &TListRun1::showProgress);
    connect(typingPause_, &QTimer::timeout, this, &TListRun1::endTypingPause);
    connect(ui_->CMBLIST, &QComboBox::activated, this, &TListRun1::CMBLISTClick);
    connect(ui_->OKBtn1, &QAbstractButton::clicked, this, &TListRun1::OKBtn1Click);
    connect(ui_->CancelBtn, &QAbstractButton::clicked, this, &TListRun1::CancelBtnClick);
    connect(ui_->HelpBtn, &QAbstractButton::clicked, this, &TListRun1::HelpBtnClick);
    // Only a visible dialog recolours at once; a hidden one picks up the new colours in FormShow.
    connect(&data_, &ProgramData::settingsChanged, this, [this] {
        if (isVisible())
            InitColors();
    });
    // FormCreate
    ui_->Label2->hide();
    data_.globals().ListRunning = false;
    ui_->CMBINTV->setCurrentIndex(0);
    fixSizeToContent();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topLeft());
}

TListRun1::~TListRun1()
{
    // The filter is installed only while a list runs, so the destructor removes it only then.
    if (running())
        qApp->removeEventFilter(this);
}

void TListRun1::FormShow()
{
    InitColors();
    LoadListChoices();
}

void TListRun1::InitColors()
{
    const TGlobals &g = data_.globals();
    ApplyScheme::applySelectColors(this, g);
    for (QComboBox *box : {ui_->CMBLIST, ui_->CMBINTV})
        ApplyScheme::applyListColors(box, g);
    for (QLabel *label : std::initializer_list<QLabel *>{ui_->Label1, ui_->Label2, ui_->Progress})
        ApplyScheme::setBold(label, g.BoldText);
}

int TListRun1::listRow(const QString &name) const
{
    // Names are compared case-insensitively, and the first matching top-level row wins; -1 when no
    // row matches.
    const QStandardItemModel &model = *data_.lists().model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (CaseFold::sameText(data_.lists().clickedListName(model.index(row, 0)), name))
            return row;
    }
    return -1;
}

void TListRun1::LoadListChoices()
{
    const QStandardItemModel &model = *data_.lists().model();
    ui_->CMBLIST->clear();
    for (int row = 0; row < model.rowCount(); ++row)
        ui_->CMBLIST->addItem(model.item(row)->text());
    // The selection is restored by name because rows move when lists are added or deleted; an
    // empty name leaves no item selected and shows no message.
    const int row = chosenList_.isEmpty() ? -1 : listRow(chosenList_);
    ui_->CMBLIST->setCurrentIndex(row);
    if (row < 0 && !chosenList_.isEmpty()) {
        ask_.information(QStringLiteral("The list \"%1\" is no longer there.").arg(chosenList_));
        chosenList_.clear();
    }
}

void TListRun1::CMBLISTClick(int index)
{
    // The combo index is used as a model row because LoadListChoices adds one item per top-level
    // row, in row order.
    const QModelIndex node = data_.lists().model()->index(index, 0);
    if (!node.isValid())
        return;
    chosenList_ = data_.lists().clickedListName(node);
    // The pages are copied here, so later edits to the list reach a run only after the list is
    // picked again.
    ListBox1 = data_.lists().ListPages(chosenList_);
    showProgress();
}

int TListRun1::chosenInterval() const
{
    const QComboBox *box = ui_->CMBINTV;
    // Text in the box that matches no item, or an index past the 14 entries of IntervalSeconds,
    // gives -1.
    const int index = box->findText(box->currentText(), Qt::MatchExactly);
    return index >= 0 && index < int(IntervalSeconds.size()) ? index : -1;
}

bool TListRun1::running() const
{
    return data_.globals().ListRunning;
}

void TListRun1::OKBtn1Click()
{
    if (running())
        stopRun();
    else
        startRun();
}

void TListRun1::startRun()
{
    ui_->OKBtn1->setIcon(RunPicture::stop(data_));
    ui_->OKBtn1->setText(QStringLiteral("&Stop"));
    data_.globals().ListRunning = true;
    ui_->Label2->show();
    qApp->installEventFilter(this);
    Timer1->start();
    clock_->start();
    showProgress();
    qCInfo(lcLists, "Running the list \"%s\" of %d pages", qPrintable(chosenList_),
           int(ListBox1.size()));
}

void TListRun1::stopRun()
{
    ui_->OKBtn1->setIcon(RunPicture::check(data_));
    ui_->OKBtn1->setText(QStringLiteral("&Run"));
    data_.globals().ListRunning = false;
    ui_->Label2->hide();
    qApp->removeEventFilter(this);
    Timer1->stop();
    clock_->stop();
    // Clears any typing pause, so the next run does not start paused.
    endTypingPause();
    PagePosition = 0;
    // Stopping resets the interval and the box to the first entry, 3 s.
    Timer1->setInterval(IntervalSeconds[0] * 1000);
    ui_->CMBINTV->setCurrentIndex(0);
    showProgress();
}

void TListRun1::Timer1Timer()
{
    // Opening a page can run the event loop (a window closing, a question); a tick that comes
    // meanwhile must not open a second page at the same position.
    if (!running() || ticking_ || typing_)
        return;
    // ticking_ returns to false on every way out of this method.
    const QScopedValueRollback guard(ticking_, true);
    // With continuous run on, the wrap to page 0 uses up one tick, so the first page comes one
    // interval after the last one.
    if (PagePosition < ListBox1.size())
        showNextPage();
    else if (ui_->CHKCONTRUN->isChecked())
        PagePosition = 0;
    else
        endRun();
    showProgress();
}

void TListRun1::endRun()
{
    stopRun();
    qCInfo(lcLists, "The list run ended after its last page");
}

void TListRun1::showNextPage()
{
    if (!ui_->CHKNEWIN->isChecked())
        emit closeListWindowRequested();
    emit listPageRequested(ListBox1.at(PagePosition));
    ++PagePosition;
    qCInfo(lcLists, "Showing page %d of %d", PagePosition, int(ListBox1.size()));
    // The interval is read at every page, so a change in the box applies from the next page; for
    // example, item 2 gives 10 s, that is 10000 ms.
    const int interval = chosenInterval();
    if (interval >= 0)
        Timer1->setInterval(IntervalSeconds[interval] * 1000);
    // The next page is a whole interval away from this one.
    if (running())
        Timer1->start();
}

void TListRun1::CancelBtnClick()
{
    close();
}

void TListRun1::HelpBtnClick()
{
    ::ShowHelp(kHelpPage);
}

bool TListRun1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        noteTyping(watched, static_cast<QKeyEvent *>(event));
    // Keys are never consumed: every event still goes on through the base class.
    return TDialogForm::eventFilter(watched, event);
}

void TListRun1::noteTyping(QObject *receiver, const QKeyEvent *key)
{
    const auto *widget = qobject_cast<const QWidget *>(receiver);
    // Keys in the runner itself are the user working the show, not typing into a page.
    if (!widget || widget->window() == this)
        return;
    // Only keys that change text count: printable text, Backspace, Delete or Space. Arrows and
    // bare modifiers give empty text and do not pause.
    const bool edits = !key->text().trimmed().isEmpty() || key->key() == Qt::Key_Backspace ||
                       key->key() == Qt::Key_Delete || key->key() == Qt::Key_Space;
    if (!edits)
        return;
    typing_ = true;
    // Each editing key restarts the single-shot timer, so the pause ends 4 s after the last key.
    typingPause_->start();
    showProgress();
}

void TListRun1::endTypingPause()
{
    typingPause_->stop();
    typing_ = false;
    showProgress();
}

QString TListRun1::progressText() const
{
    if (!running())
        return QString();
    const qsizetype count = ListBox1.size();
    if (count == 0)
        return QStringLiteral("No pages to show");
    const QString page = QStringLiteral("Page %1 of %2").arg(PagePosition).arg(count);
    if (typing_)
        return page + QStringLiteral(", waiting while you type");
    // Milliseconds are rounded up to whole seconds, so 2001 ms shows 3 s; the -1 of an inactive
    // timer becomes 0.
    const int seconds = (qMax(Timer1->remainingTime(), 0) + 999) / 1000;
    if (PagePosition == 0)
        return QStringLiteral("First page in %1 s").arg(seconds);
    // After the last page with continuous run off, the next tick ends the run instead of showing a
    // page.
    if (PagePosition >= count && !ui_->CHKCONTRUN->isChecked())
        return page + QStringLiteral(", the end in %1 s").arg(seconds);
    return page + QStringLiteral(", next in %1 s").arg(seconds);
}

void TListRun1::showProgress()
{
    ui_->Progress->setText(progressText());
}
