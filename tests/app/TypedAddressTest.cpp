/*
 * Checks the single classification of typed text that both Enter and Go use. Each table row gives
 * the typed text and the expected TypedTarget kind and text. Each test method compares what
 * TypedAddress returns with a TypedTarget built from that row. Go also takes a flag saying whether
 * the text is a window's caption, and a separate table checks how a query is put into a search
 * page's address.
 */
#include "app/TypedAddress.h"

#include <QTest>

// Registers the enum with the meta-type system, so QTest::addColumn and QFETCH can carry it
// through the test tables. Without this, those columns would not compile.
Q_DECLARE_METATYPE(TypedTarget::Kind)

// The one rule from what was typed in the address box to what Enter and Go do with it.
class TypedAddressTest : public QObject
{
    Q_OBJECT
private slots:
    void enterAndGo_data();
    void enterAndGo();
    void windowTitlesGoToTheirWindow_data();
    void windowTitlesGoToTheirWindow();
    void searchAddress_data();
    void searchAddress();
};

void TypedAddressTest::enterAndGo_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TypedTarget::Kind>("kind");
    QTest::addColumn<QString>("text");
    const auto address = TypedTarget::Address;
    const auto search = TypedTarget::Search;
    QTest::newRow("http address") << "http://x.org/p.htm" << address << "http://x.org/p.htm";
    // Capital letters in the scheme or the host do not change the kind, and the text comes back
    // exactly as typed, not lowered.
    QTest::newRow("scheme in capitals")
        << "HTTP://host.example/p.htm" << address << "HTTP://host.example/p.htm";
    QTest::newRow("https, mixed case") << "Https://x.org" << address << "Https://x.org";
    QTest::newRow("bare host") << "example.org" << address << "example.org";
    QTest::newRow("host, capitals and a path")
        << "EXAMPLE.ORG/a?b=1-2" << address << "EXAMPLE.ORG/a?b=1-2";
    QTest::newRow("www host") << "www.x.org" << address << "www.x.org";
    QTest::newRow("WWW host") << "WWW.X.ORG" << address << "WWW.X.ORG";
    QTest::newRow("host and port") << "localhost:8080" << address << "localhost:8080";
    QTest::newRow("address with a port") << "127.0.0.1:8000/p" << address << "127.0.0.1:8000/p";
    QTest::newRow("file path") << "/home/me/page.htm" << address << "/home/me/page.htm";
    QTest::newRow("file address") << "file:///tmp/a.htm" << address << "file:///tmp/a.htm";
    QTest::newRow("blank page") << "about:blank" << address << "about:blank";
    QTest::newRow("script, refused later by the control")
        << "javascript:alert(1)" << address << "javascript:alert(1)";
    // A blank between words is enough to make the text a search.
    QTest::newRow("two words") << "hello world" << search << "hello world";
    // This is the only row whose expected text differs from what was typed: blanks around the
    // words are trimmed, but the blank between them is kept.
    QTest::newRow("blanks around words") << "  hello world " << search << "hello world";
    // A single word with no dot is a search, while a dotted word with no blanks, as in the bare
    // host row, is an address.
    QTest::newRow("one word") << "quillmere" << search << "quillmere";
    // A dot does not make an address when blanks separate the words.
    QTest::newRow("words with a dot") << "what is node.js" << search << "what is node.js";
    // A word ending in a colon and followed by a blank is not taken as a scheme the way the blank
    // page row's text is.
    QTest::newRow("word and colon") << "note: buy milk" << search << "note: buy milk";
}

void TypedAddressTest::enterAndGo()
{
    QFETCH(QString, typed);
    QFETCH(TypedTarget::Kind, kind);
    QFETCH(QString, text);
    // Built once, so Enter, Go and looksLikeAddress are all held to the same answer for the row.
    const TypedTarget expected{kind, text};
    QCOMPARE(TypedAddress::forEnter(typed), expected);
    // False means the text is not a window caption; with that, Go must agree with Enter on every
    // row of this table.
    QCOMPARE(TypedAddress::forGo(typed, false), expected);
    // Must be true exactly on the Address rows and false on the Search rows.
    QCOMPARE(TypedAddress::looksLikeAddress(typed), kind == TypedTarget::Address);
}

void TypedAddressTest::windowTitlesGoToTheirWindow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isTitle");
    QTest::addColumn<TypedTarget::Kind>("go");
    QTest::newRow("title of a window") << "Page One" << true << TypedTarget::WindowTitle;
    // Shaped like a host name, which would be an address in enterAndGo, yet as a caption it still
    // goes to its window.
    QTest::newRow("title that looks like a host")
        << "README.md" << true << TypedTarget::WindowTitle;
    // An address starting with "http" or "www" is opened even when a window shows it as caption.
    QTest::newRow("caption that is an http address")
        << "http://x.org/" << true << TypedTarget::Address;
    // With the caption flag false, an empty box is still expected as WindowTitle, with the empty
    // text kept.
    QTest::newRow("empty box reopens the active page") << "" << false << TypedTarget::WindowTitle;
}

void TypedAddressTest::windowTitlesGoToTheirWindow()
{
    QFETCH(QString, typed);
    QFETCH(bool, isTitle);
    QFETCH(TypedTarget::Kind, go);
    // The parentheses keep the comma inside the braced TypedTarget from splitting the macro's
    // arguments. The expected text is always the typed text unchanged.
    QCOMPARE(TypedAddress::forGo(typed, isTitle), (TypedTarget{go, typed}));
}

void TypedAddressTest::searchAddress_data()
{
    QTest::addColumn<QString>("searchPage");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");
    // The query is added as a q parameter after the root's slash, and its blank is encoded as %20,
    // not as a plus.
    QTest::newRow("site root") << "https://search.example/"
                               << "hello world"
                               << "https://search.example/?q=hello%20world";
    // A page ending in "=" gets the query appended directly. The query's own '&' and '=' are
    // escaped so they cannot begin new parameters.
    QTest::newRow("query ends in =") << "https://search.example/find?lang=en&q="
                                     << "a&b=c"
                                     << "https://search.example/find?lang=en&q=a%26b%3Dc";
    // A %s placeholder is replaced where it stands, here in the middle of the path, and nothing is
    // appended.
    QTest::newRow("placeholder") << "https://search.example/s/%s/page"
                                 << "x y"
                                 << "https://search.example/s/x%20y/page";
    // The existing parameter stays first and q follows after an '&'. The one accented letter
    // becomes two escapes, one for each of its UTF-8 bytes.
    QTest::newRow("existing query kept") << "https://search.example/?lang=en"
                                         << "caf\u00e9"
                                         << "https://search.example/?lang=en&q=caf%C3%A9";
}

void TypedAddressTest::searchAddress()
{
    QFETCH(QString, searchPage);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QCOMPARE(TypedAddress::searchAddress(searchPage, query), expected);
}

QTEST_GUILESS_MAIN(TypedAddressTest)
#include "TypedAddressTest.moc"
