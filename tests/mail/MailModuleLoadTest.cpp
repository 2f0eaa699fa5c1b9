/*
 * Checks that MailModule::load refuses a missing file, modules built for another or an unstated
 * interface, and a file that is not a library, returning no module and an error naming the cause.
 * It also checks that the module from this build loads and extracts text.
 */
#include "mail/MailModule.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Loading the mail module: only a module built with this program's interface is ever called.
class MailModuleLoadTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << dir_.filePath("libquillmere_mail.so") << "No such file";
        // STALE_MODULE and UNNUMBERED_MODULE are paths supplied as macros by the build, not files
        // made here.
        QTest::newRow("stale") << QStringLiteral(STALE_MODULE)
                               << "was built for another version of Quillmere (interface 1,";
        QTest::newRow("unnumbered") << QStringLiteral(UNNUMBERED_MODULE)
                                    << "does not say which interface it was built with";
        QTest::newRow("not a library") << dir_.filePath("text.so") << "text.so";
    }

    void refusals()
    {
        // The file is rewritten for every row, so the "not a library" row finds it; that row only
        // checks that the error names the file.
        QFile text(dir_.filePath("text.so"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
        text.close();

        QFETCH(QString, file);
        QFETCH(QString, reason);
        const MailModule::Loaded loaded = MailModule::load(file);
        QVERIFY(!loaded.module);
        QVERIFY2(loaded.error.contains(reason), qPrintable(loaded.error));
    }

    void theBuiltModuleLoads()
    {
        const MailModule::Loaded loaded =
            MailModule::load(QStringLiteral(QUILLMERE_BUILD_DIR "/libquillmere_mail.so"));
        QVERIFY2(loaded.module, qPrintable(loaded.error));
        QString title;
        const QByteArray page = "MIME-Version: 1.0\r\nContent-Type: text/html\r\n\r\n"
                                "<title>T</title><p>word</p>";
        // The module returns the page's text and writes its title through the pointer.
        QVERIFY(loaded.module->webArchiveText(page, &title).contains("word"));
        QCOMPARE(title, QString("T"));
    }
};

QTEST_GUILESS_MAIN(MailModuleLoadTest)
#include "MailModuleLoadTest.moc"
