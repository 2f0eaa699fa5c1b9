#include "shell/DialogForm.h"

#include "Settled.h"
#include "controls/GlowButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A dialog whose show routine fills its field, as the real dialogs do from the program's data.
class CountingDialog : public TDialogForm
{
public:
    CountingDialog()
    {
        field = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(field);
    }

    int shows = 0;
    QLineEdit *field = nullptr;

protected:
    void FormShow() override
    {
        ++shows;
        field->setText(QStringLiteral("filled"));
    }
};

// A form as the .ui files make them: a field, a combo box and glow buttons, OKBtn1 among them.
class ButtonsDialog : public TDialogForm
{
public:
    ButtonsDialog()
    {
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->setEditable(true);
        ok = new TGlowButton(this);
        ok->setObjectName(QStringLiteral("OKBtn1"));
        cancel = new TGlowButton(this);
        for (QWidget *w : std::initializer_list<QWidget *>{field, combo, ok, cancel})
            layout->addWidget(w);
        connect(ok, &QAbstractButton::clicked, this, [this] { pressed << QStringLiteral("OK"); });
        connect(cancel, &QAbstractButton::clicked, this,
                [this] { pressed << QStringLiteral("Cancel"); });
    }

    QLineEdit *field = nullptr;
    QComboBox *combo = nullptr;
    TGlowButton *ok = nullptr;
    TGlowButton *cancel = nullptr;
    QStringList pressed;
};

} // namespace

// Dialogs created once and opened by the program: the show routine runs only when the program
// moves one from hidden to shown.
class DialogFormTest : public QObject
{
    Q_OBJECT

private slots:
    void secondOpeningOnlyRaises()
    {
        CountingDialog dialog;
        dialog.openModeless();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.shows, 1);
        dialog.field->setText(QStringLiteral("typed"));

        dialog.openModeless();
        QCOMPARE(dialog.shows, 1);
        QCOMPARE(dialog.field->text(), QStringLiteral("typed"));

        // Shown again by the desktop, not by the program: the typed text stays.
        dialog.showMinimized();
        dialog.showNormal();
        dialog.openModeless();
        QCOMPARE(dialog.shows, 1);
        QVERIFY(!dialog.isMinimized());
        QCOMPARE(dialog.field->text(), QStringLiteral("typed"));
    }

    void closedDialogShowsAfresh()
    {
        CountingDialog dialog;
        dialog.openModeless();
        dialog.field->setText(QStringLiteral("typed"));
        dialog.close();
        QVERIFY(dialog.isHidden());
        dialog.openModeless();
        QCOMPARE(dialog.shows, 2);
        QCOMPARE(dialog.field->text(), QStringLiteral("filled"));
    }

    void modalOpeningRunsTheShowRoutineOnce()
    {
        CountingDialog dialog;
        // Seen from inside the dialog's own loop, which must end whatever it sees: a failed
        // check there would leave the dialog waiting for ever.
        int showsWhileWaiting = -1;
        QTimer::singleShot(0, &dialog, [&dialog, &showsWhileWaiting] {
            showsWhileWaiting = dialog.shows;
            dialog.accept();
        });
        QCOMPARE(dialog.openModal(), int(QDialog::Accepted));
        // The show routine has run before the dialog waits.
        QCOMPARE(showsWhileWaiting, 1);
        // Opened modal while open modeless: it stays as it stands, typed text and all.
        dialog.openModeless();
        dialog.field->setText(QStringLiteral("typed"));
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        QCOMPARE(dialog.openModal(), int(QDialog::Rejected));
        QCOMPARE(dialog.shows, 2);
        QCOMPARE(dialog.field->text(), QStringLiteral("typed"));
    }

    void returnPressesTheDefaultButton_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("pressed");
        QTest::newRow("field, Return")
            << "field" << true << int(Qt::Key_Return) << QStringList{"OK"};
        QTest::newRow("field, keypad Enter")
            << "field" << true << int(Qt::Key_Enter) << QStringList{"OK"};
        QTest::newRow("OK disabled") << "field" << false << int(Qt::Key_Return) << QStringList{};
        QTest::newRow("focused Cancel is pressed itself")
            << "cancel" << true << int(Qt::Key_Return) << QStringList{"Cancel"};
        // Return in an editable combo box takes the typed item, and no more.
        QTest::newRow("combo box") << "combo" << true << int(Qt::Key_Return) << QStringList{};
    }

    void returnPressesTheDefaultButton()
    {
        QFETCH(QString, focus);
        QFETCH(bool, okEnabled);
        QFETCH(int, key);
        QFETCH(QStringList, pressed);
        ButtonsDialog dialog;
        dialog.ok->setEnabled(okEnabled);
        dialog.openModeless();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QWidget *target = focus == u"field"    ? static_cast<QWidget *>(dialog.field)
                          : focus == u"cancel" ? static_cast<QWidget *>(dialog.cancel)
                                               : static_cast<QWidget *>(dialog.combo);
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(dialog.pressed, pressed);
        // Both buttons up again and what the key queued delivered: no second press follows.
        QTRY_VERIFY(!dialog.ok->isDown() && !dialog.cancel->isDown());
        QVERIFY(postedEventsDelivered());
        QCOMPARE(dialog.pressed, pressed);
        QVERIFY(dialog.isVisible());
    }

    // An editable combo box keeps Escape to itself when it reaches it as a key press.
    void escapeClosesFromAnyField()
    {
        ButtonsDialog dialog;
        for (QWidget *field : std::initializer_list<QWidget *>{dialog.field, dialog.combo}) {
            dialog.openModeless();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(dialog.isHidden());
        }
        QVERIFY(dialog.pressed.isEmpty());
    }
};

QTEST_MAIN(DialogFormTest)
#include "DialogFormTest.moc"
