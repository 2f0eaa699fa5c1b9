/*
 * Drives the address book dialog, TMailAddr1, through simulated clicks, double clicks and keys. It
 * checks the dialog's list, its edits, an editable combo box attached as the mail window's To box,
 * and the MailAddr.MLS file in a temporary folder. ScriptedAsk holds the answers and file choices
 * handed out to the dialog and records the questions, information and errors it receives, while
 * RecordingNavigation records help requests. init builds fresh objects for every test, and cleanup
 * destroys them in reverse order and removes the book file. Helpers open the dialog modeless and
 * wait until it is active, so key events reach its focused widget.
 */
#include "mail/AddressBookDialog.h"

#include "ScriptedAsk.h"
#include "UiEvents.h"
#include "app/Globals.h"
#include "app/Navigation.h"
#include "app/ProgramData.h"
#include "mail/AddressBook.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

// The address book window as the user meets it: typing, its buttons, the list's click, double
// click and Delete key, and what reaches the mail window's To box and MailAddr.MLS.
class AddressBookDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void okAddsAndSaves_data();
    void okAddsAndSaves();
    void okRewritesTheFileEvenWithoutAnAddition();
    void writeErrorAtOkIsReported();
    void clickSplitsTheEntry_data();
    void clickSplitsTheEntry();
    void doubleClickAppendsToTheToBox_data();
    void doubleClickAppendsToTheToBox();
    void doubleClickOnNoEntryChangesNothing();
    void select_data();
    void select();
    void deletionWaitsForOk();
    void deleteAnsweredNoKeepsTheEntry();
    void missingFileKeepsTheList();
    void vCardImportSkipsDuplicates();
    void activationSwitchesTheMailEditItems();
    void addButtonOfTheMailWindow();
    void helpButton();

private:
    void open();
    void writeBook(const QByteArray &bytes);
    QByteArray bookBytes() const;
    void type(const char *edit, const QString &text);
    void click(const char *button);
    void clickRow(int row);
    void doubleClickRow(int row);
    QLineEdit *edit(const char *name) const;
    QListView *list() const;
    // Reads the book held in memory, not the file; the tests compare the two to see when a save
    // happened.
    QStringList entries() const { return data_->addressBook().entries(); }

    // Created once for the whole run, unlike the other state, so cleanup has to remove the book
    // file by hand.
    QTemporaryDir dir_;
    TGlobals g_;
    RecordingNavigation navigation_;
    ScriptedAsk ask_;
    // Held by pointer so that init and cleanup control the order: data first, then the To box,
    // then the window that uses both.
    std::unique_ptr<ProgramData> data_;
    std::unique_ptr<QComboBox> toBox_;
    std::unique_ptr<TMailAddr1> window_;
};

void AddressBookDialogTest::init()
{
    // Assigning fresh objects drops the answers, questions and help requests left over from the
    // previous test.
    g_ = TGlobals();
    ask_ = ScriptedAsk();
    navigation_ = RecordingNavigation();
    setNavigation(&navigation_);
    data_ = std::make_unique<ProgramData>(g_, dir_.path());
    toBox_ = std::make_unique<QComboBox>();
    toBox_->setEditable(true);
    window_ = std::make_unique<TMailAddr1>(*data_, ask_);
    // The empty list means no edit actions are attached here; activationSwitchesTheMailEditItems
    // attaches its own.
    window_->attachMailWindow(toBox_.get(), {});
}

void AddressBookDialogTest::cleanup()
{
    // The window goes first because it was built on data_, ask_ and the To box.
    window_.reset();
    toBox_.reset();
    data_.reset();
    setNavigation(nullptr);
    const QString path = dir_.filePath(QStringLiteral("MailAddr.MLS"));
    // writeErrorAtOkIsReported leaves a folder under the file's name, which QFile::remove cannot
    // delete.
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    QFile::remove(path);
}

void AddressBookDialogTest::open()
{
    window_->openModeless();
    QApplication::setActiveWindow(window_.get());
    // Key clicks are sent to QApplication::focusWidget(), so the dialog has to be the active
    // window first.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void AddressBookDialogTest::writeBook(const QByteArray &bytes)
{
    QFile file(dir_.filePath(QStringLiteral("MailAddr.MLS")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray AddressBookDialogTest::bookBytes() const
{
    QFile file(dir_.filePath(QStringLiteral("MailAddr.MLS")));
    // A marker instead of empty bytes, so a missing file fails comparisons with a readable value
    // and is not mistaken for an empty book.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QLineEdit *AddressBookDialogTest::edit(const char *name) const
{
    return window_->findChild<QLineEdit *>(QString::fromLatin1(name));
}

QListView *AddressBookDialogTest::list() const
{
    return window_->findChild<QListView *>(QStringLiteral("ListBox1"));
}

void AddressBookDialogTest::type(const char *name, const QString &text)
{
    QLineEdit *field = edit(name);
    QVERIFY(field);
    // Clicking gives the edit focus, selecting all and pressing Delete clear it, and the text is
    // then typed key by key, as a user would.
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void AddressBookDialogTest::click(const char *name)
{
    auto *button = window_->findChild<QAbstractButton *>(QString::fromLatin1(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void AddressBookDialogTest::clickRow(int row)
{
    // visualRect is in viewport coordinates, so the click is sent to the viewport and not to the
    // list view itself.
    const QRect rect = list()->visualRect(list()->model()->index(row, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
}

void AddressBookDialogTest::doubleClickRow(int row)
{
    const QRect rect = list()->visualRect(list()->model()->index(row, 0));
    doubleClick(list()->viewport(), rect.center());
}

void AddressBookDialogTest::okAddsAndSaves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("entry");
    // An entry is name, " | ", address, with blanks kept: " Anna " and " a@b " give " Anna  |  a@b
    // ", and two empty edits still give " | ".
    QTest::newRow("name and address") << "Anna"
                                      << "anna.mail"
                                      << "Anna | anna.mail";
    QTest::newRow("blanks kept") << " Anna "
                                 << " a@b "
                                 << " Anna  |  a@b ";
    QTest::newRow("both empty") << ""
                                << ""
                                << " | ";
}

void AddressBookDialogTest::okAddsAndSaves()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, entry);
    open();
    type("Text1", name);
    type("Text2", address);
    click("OKBtn1");
    QCOMPARE(entries(), QStringList{entry});
    // The file holds one UTF-8 line per entry ending in CR LF, and OK leaves the window open.
    QCOMPARE(bookBytes(), entry.toUtf8() + "\r\n");
    QVERIFY(window_->isVisible());
}

void AddressBookDialogTest::okRewritesTheFileEvenWithoutAnAddition()
{
    open();
    type("Text1", QStringLiteral("Anna"));
    type("Text2", QStringLiteral("anna.mail"));
    click("OKBtn1");
    // The file is removed so that the second OK can show whether it writes the file at all.
    QFile::remove(dir_.filePath(QStringLiteral("MailAddr.MLS")));
    type("Text1", QStringLiteral("ANNA"));
    type("Text2", QStringLiteral("ANNA.MAIL"));
    click("OKBtn1");
    // The same entry in other case counts as a duplicate and is not added, yet OK still writes the
    // file back with the list as it stands.
    QCOMPARE(entries(), QStringList{QStringLiteral("Anna | anna.mail")});
    QCOMPARE(bookBytes(), QByteArray("Anna | anna.mail\r\n"));
    // The same address under another name is another entry.
    type("Text1", QStringLiteral("Annie"));
    click("OKBtn1");
    QCOMPARE(entries().size(), 2);
}

void AddressBookDialogTest::writeErrorAtOkIsReported()
{
    // A folder where the file should be: it can be neither read nor replaced.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("MailAddr.MLS")));
    open();
    type("Text1", QStringLiteral("Anna"));
    type("Text2", QStringLiteral("anna.mail"));
    click("OKBtn1");
    // The entry stays in memory even though saving fails, and exactly one error naming the failed
    // save is shown.
    QCOMPARE(entries(), QStringList{QStringLiteral("Anna | anna.mail")});
    QCOMPARE(ask_.errors.size(), 1);
    QVERIFY(ask_.errors.first().contains(QStringLiteral("could not be saved")));
}

void AddressBookDialogTest::clickSplitsTheEntry_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    // The entry is split at its last " | ", so "A | B | b@c" keeps "A | B" as the name.
    QTest::newRow("plain") << QByteArray("Anna | anna.mail") << "Anna"
                           << "anna.mail";
    QTest::newRow("bar in the name") << QByteArray("A | B | b@c") << "A | B"
                                     << "b@c";
    QTest::newRow("empty parts") << QByteArray(" | ") << ""
                                 << "";
    // A byte that is not valid UTF-8 in the file is read as windows-1252, as the row name states.
    QTest::newRow("windows-1252 name") << QByteArray("Ren\xe9 | r@e") << "Ren\u00e9"
                                       << "r@e";
}

void AddressBookDialogTest::clickSplitsTheEntry()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(QString, address);
    // Written before open, because opening the dialog is what loads the file.
    writeBook(line + "\r\n");
    open();
    clickRow(0);
    QCOMPARE(edit("Text1")->text(), name);
    QCOMPARE(edit("Text2")->text(), address);
}

void AddressBookDialogTest::doubleClickAppendsToTheToBox_data()
{
    QTest::addColumn<QString>("toText");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("expected");
    // Double-clicking appends the address. An empty To box takes it alone, but blanks count as
    // text: "  " becomes "  anna.mail" with no separator, and other text gets ";" before it. A
    // second double-click adds it again.
    QTest::newRow("empty") << "" << 1 << "anna.mail";
    QTest::newRow("blank") << "  " << 1 << "  anna.mail";
    QTest::newRow("one there") << "x" << 1 << "x;anna.mail";
    QTest::newRow("twice") << "" << 2 << "anna.mail;anna.mail";
}

void AddressBookDialogTest::doubleClickAppendsToTheToBox()
{
    QFETCH(QString, toText);
    QFETCH(int, times);
    QFETCH(QString, expected);
    // The file's line ends in a blank after the address, and the To box is expected to receive the
    // address without it.
    writeBook("Anna | anna.mail \r\n");
    toBox_->setEditText(toText);
    open();
    for (int i = 0; i < times; ++i)
        doubleClickRow(0);
    QCOMPARE(toBox_->currentText(), expected);
}

void AddressBookDialogTest::doubleClickOnNoEntryChangesNothing()
{
    open();
    // The book is empty, so this point hits no row and nothing may be appended.
    doubleClick(list()->viewport(), QPoint(10, 10));
    QCOMPARE(toBox_->currentText(), QString());
}

void AddressBookDialogTest::select_data()
{
    QTest::addColumn<QString>("toText");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QStringList>("expectedItems");
    // The Select button adds the address in Text2 to the To text and to the combo's items. Text
    // that already holds the address, in any case, is left alone. Items are compared
    // case-sensitively, so "ANNA.MAIL" gets a second item. An empty address changes nothing.
    QTest::newRow("empty To") << "" << QStringList() << "anna.mail"
                              << "anna.mail" << QStringList{"anna.mail"};
    QTest::newRow("appended") << "x" << QStringList() << "anna.mail"
                              << "x;anna.mail" << QStringList{"anna.mail"};
    QTest::newRow("present in other case") << "ANNA.MAIL" << QStringList() << "anna.mail"
                                           << "ANNA.MAIL" << QStringList();
    QTest::newRow("already listed") << "" << QStringList{"anna.mail"} << "anna.mail"
                                    << "anna.mail" << QStringList{"anna.mail"};
    QTest::newRow("listed in other case") << "" << QStringList{"ANNA.MAIL"} << "anna.mail"
                                          << "anna.mail" << QStringList{"ANNA.MAIL", "anna.mail"};
    QTest::newRow("empty address") << "x" << QStringList() << ""
                                   << "x" << QStringList();
}

void AddressBookDialogTest::select()
{
    QFETCH(QString, toText);
    QFETCH(QStringList, items);
    QFETCH(QString, address);
    QFETCH(QString, expectedText);
    QFETCH(QStringList, expectedItems);
    // Items are added before the edit text is set, so the text that the test gives is the one
    // shown.
    toBox_->addItems(items);
    toBox_->setEditText(toText);
    open();
    type("Text2", address);
    click("SelectBtn");
    QCOMPARE(toBox_->currentText(), expectedText);
    QStringList listed;
    for (int i = 0; i < toBox_->count(); ++i)
        listed << toBox_->itemText(i);
    QCOMPARE(listed, expectedItems);
}

void AddressBookDialogTest::deletionWaitsForOk()
{
    writeBook("Anna | anna.mail\r\nBob | bob.mail\r\n");
    open();
    clickRow(0);
    // The answer is queued before the key is pressed, because the question is asked while the key
    // is handled.
    ask_.answers << true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    // The question quotes the full entry text.
    QCOMPARE(ask_.questions,
             QStringList{"Do You want to Delete the EMail Address - Anna | anna.mail?"});
    QCOMPARE(entries(), QStringList{"Bob | bob.mail"});
    // Cancel discards the deletion: reopening reads the file again and the removed entry is back.
    click("CancelBtn");
    QVERIFY(!window_->isVisible());
    open();
    QCOMPARE(entries(), (QStringList{"Anna | anna.mail", "Bob | bob.mail"}));
    // With OK the deletion reaches the file.
    clickRow(1);
    ask_.answers << true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(ask_.questions.size(), 2);
    // The click filled the edits with Bob: OK would add him back.
    type("Text1", QStringLiteral("Cy"));
    type("Text2", QStringLiteral("cy.mail"));
    click("OKBtn1");
    // After OK the file holds the deletion and the new entry in list order.
    QCOMPARE(bookBytes(), QByteArray("Anna | anna.mail\r\nCy | cy.mail\r\n"));
}

void AddressBookDialogTest::deleteAnsweredNoKeepsTheEntry()
{
    writeBook("Anna | anna.mail\r\n");
    open();
    // No row is selected yet, so Delete must ask nothing.
    QTest::keyClick(list(), Qt::Key_Delete);
    QVERIFY2(ask_.questions.isEmpty(), "nothing selected, nothing to ask");
    clickRow(0);
    // No answer is queued this time, and the test expects the same result as answering No: the
    // entry stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(ask_.questions.size(), 1);
    QCOMPARE(entries(), QStringList{"Anna | anna.mail"});
}

void AddressBookDialogTest::missingFileKeepsTheList()
{
    writeBook("Anna | anna.mail\r\n");
    open();
    window_->close();
    // The file disappears while the dialog is closed; reopening must keep the list in memory and
    // report no error.
    QFile::remove(dir_.filePath(QStringLiteral("MailAddr.MLS")));
    open();
    QCOMPARE(entries(), QStringList{"Anna | anna.mail"});
    QVERIFY(ask_.errors.isEmpty());
}

void AddressBookDialogTest::vCardImportSkipsDuplicates()
{
    writeBook("Anna | anna@example.org\r\n");
    const QString vcf = dir_.filePath(QStringLiteral("contacts.vcf"));
    QFile file(vcf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Three cards: the first matches the book's entry apart from case, the second has an EMAIL
    // with a TYPE parameter, and the third has no e-mail address.
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEMAIL:ANNA@EXAMPLE.ORG\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nEMAIL;TYPE=work:bob@example.org\r\n"
               "END:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Carl\r\nTEL:123\r\nEND:VCARD\r\n");
    file.close();
    open();
    // The file choice is queued for the import's file dialog.
    ask_.files << vcf;
    click("ImportBtn");
    QCOMPARE(entries(), (QStringList{"Anna | anna@example.org", "Bob | bob@example.org"}));
    // The import writes the file straight away, without waiting for OK.
    QCOMPARE(bookBytes(), QByteArray("Anna | anna@example.org\r\nBob | bob@example.org\r\n"));
    QCOMPARE(ask_.informations,
             QStringList{"From contacts.vcf: 1 contact(s) added, 1 skipped as already in the "
                         "address book, 1 left out because they have no e-mail address."});

    // A file that is no address book says so instead of nothing.
    const QString garbage = dir_.filePath(QStringLiteral("photo.vcf"));
    QFile other(garbage);
    QVERIFY(other.open(QIODevice::WriteOnly));
    // Bytes that are not vCard text. The import must say that it found no contacts, rather than
    // stay silent.
    other.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
    other.close();
    ask_.files << garbage;
    click("ImportBtn");
    QCOMPARE(ask_.informations.last(),
             QString("photo.vcf holds no contacts: it is empty or not a vCard file."));

    // A file that does not exist gives one error and leaves the two entries as they were.
    ask_.files << dir_.filePath(QStringLiteral("absent.vcf"));
    click("ImportBtn");
    QCOMPARE(ask_.errors.size(), 1);
    QCOMPARE(entries().size(), 2);
}

void AddressBookDialogTest::activationSwitchesTheMailEditItems()
{
    QAction copy, cut, paste;
    // Attaching the mail window's copy, cut and paste actions lets the dialog switch them as it
    // gains and loses activation.
    window_->attachMailWindow(toBox_.get(), {&copy, &cut, &paste});
    QWidget other;
    other.show();
    open();
    QApplication::setActiveWindow(window_.get());
    // Activation arrives through events, so QTRY_VERIFY polls until the actions change.
    QTRY_VERIFY(!copy.isEnabled() && !cut.isEnabled() && !paste.isEnabled());
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(copy.isEnabled() && cut.isEnabled() && paste.isEnabled());
}

void AddressBookDialogTest::addButtonOfTheMailWindow()
{
    // With 0 as the first argument, or with a blank address, the window stays hidden. With 1 and
    // an address it opens with both edits filled, but nothing is added to the book.
    window_->AddrAddBtnClick(0, QStringLiteral("Anna"), QStringLiteral("anna.mail"));
    QVERIFY(!window_->isVisible());
    window_->AddrAddBtnClick(1, QStringLiteral("Anna"), QStringLiteral("  "));
    QVERIFY(!window_->isVisible());
    window_->AddrAddBtnClick(1, QStringLiteral("Anna"), QStringLiteral("anna.mail"));
    QVERIFY(window_->isVisible());
    QCOMPARE(edit("Text1")->text(), QStringLiteral("Anna"));
    QCOMPARE(edit("Text2")->text(), QStringLiteral("anna.mail"));
    QVERIFY(entries().isEmpty());
}

void AddressBookDialogTest::helpButton()
{
    open();
    click("HelpBtn");
    // Help asks the navigation for this page by name; Cancel then hides the window.
    QCOMPARE(navigation_.help, QStringList{"E-Mail Address List.htm"});
    click("CancelBtn");
    QVERIFY(!window_->isVisible());
}

QTEST_MAIN(AddressBookDialogTest)
#include "AddressBookDialogTest.moc"
