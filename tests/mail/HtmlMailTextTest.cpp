/*
 * Checks HtmlMailText::toText, which turns a message sent only as HTML into the plain text a
 * reader would see. A data table pairs each HTML input with the exact text expected: block ends
 * give a blank line, br and list items give a single newline, blanks collapse, and head, script,
 * style, noscript and images leave nothing. A separate test feeds a very deep nesting and bounds
 * both the result and the running time.
 */
#include "mail/HtmlMailText.h"

#include <QtTest>

// The text shown for a message that came as HTML only: what a reader of the page would see,
// never its source, its scripts or its styles.
class HtmlMailTextTest : public QObject
{
    Q_OBJECT
private slots:
    void readableText_data();
    void readableText();
    void deepNestingEndsInTime();
};

void HtmlMailTextTest::readableText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("paragraphs and inline tags")
        << "<p>Hello <b>there</b>, <a href='x'>you</a></p><p>Bye</p>"
        << "Hello there, you\n\nBye";
    QTest::newRow("line breaks") << "One<br>Two<br/>Three"
                                 << "One\nTwo\nThree";
    QTest::newRow("entities") << "Fish &amp; chips &lt;3 caf&eacute;"
                              << QString::fromUtf8("Fish & chips <3 caf\u00e9");
    QTest::newRow("list items") << "<ul><li>one</li><li>two <i>too</i></li></ul>"
                                << "- one\n- two too";
    QTest::newRow("no head, script or style")
        << "<html><head><title>T</title><style>p{}</style></head><body><script>alert(1)"
           "</script><p>Body</p><noscript>n</noscript></body></html>"
        << "Body";
    // Leading, trailing and repeated blanks, newlines included, fold into one space inside a block
    // and vanish at its edges, so "  a\n\n   b  " reads "a b".
    QTest::newRow("blanks collapse") << "  <div>  a\n\n   b  </div>   <div>c</div> "
                                     << "a b\n\nc";
    // Cells in a row are joined by one space and rows by a single newline, so the two rows read "1
    // 2" and "3".
    QTest::newRow("table cells")
        << "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>"
        << "1 2\n3";
    QTest::newRow("pictures leave nothing") << "<p>A<img src='http://127.0.0.1:9/t.png'>B</p>"
                                            << "AB";
    QTest::newRow("empty") << ""
                           << "";
    // The unclosed b and i end with the paragraph, and the loose text after it still starts a
    // paragraph of its own.
    QTest::newRow("tag soup") << "<p>open <b>bold <i>both</p> after"
                              << "open bold both\n\nafter";
}

void HtmlMailTextTest::readableText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(HtmlMailText::toText(html), text);
}

// A stranger's message nested a hundred thousand deep neither exhausts the stack nor runs on.
void HtmlMailTextTest::deepNestingEndsInTime()
{
    // The 100,000 empty block levels around "deep" add no blank lines of their own.
    const QString html =
        QString("<div>").repeated(100000) + "deep" + QString("</div>").repeated(100000);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(HtmlMailText::toText(html), QString("deep"));
    QVERIFY(clock.elapsed() < 20000);
}

QTEST_GUILESS_MAIN(HtmlMailTextTest)
#include "HtmlMailTextTest.moc"
