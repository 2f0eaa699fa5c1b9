#pragma once

#include <QString>

// What the text typed in the address box asks for, decided the same way for the Enter key and
// the Go button, so the two never disagree on a web address.
struct TypedTarget
{
    enum Kind {
        Address,     // open text as it stands
        Search,      // open the search page with text as the query
        WindowTitle, // bring the window with this caption to the front and open its page again
    };
    Kind kind = Address;
    QString text;

    bool operator==(const TypedTarget &) const = default;
};

namespace TypedAddress {

// True for a text the browser control opens as an address: a scheme, a path, localhost or a
// host name with a dot (with or without a port and a path).
bool looksLikeAddress(const QString &text);

// Enter opens an address as typed; any other words go to the search page.
TypedTarget forEnter(const QString &typed);

// Go takes the caption of an open window (isWindowTitle) to that window; an empty box
// reopens the active window's page.
TypedTarget forGo(const QString &typed, bool isWindowTitle);

// A "javascript:" address runs its code in whatever page is shown: nothing the user drops or
// imports may store one.
bool isScriptAddress(const QString &address);

// The search page's address asking for query: "%s" in it is replaced, an address ending in
// "=" gets the query appended, any other gets a "q" query item.
QString searchAddress(const QString &searchPage, const QString &query);

} // namespace TypedAddress
