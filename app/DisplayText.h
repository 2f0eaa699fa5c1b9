#pragma once

#include <QChar>
#include <QString>

// Captions, list entries and status texts show at most this much of a title or address: laying
// out a text of megabytes (an address of two megabytes in Options.INI) takes the interface
// thread for most of a minute, and nobody reads past the first few hundred characters.
inline constexpr qsizetype DisplayLimit = 1000;

// text, or its first characters and an ellipsis when it is longer than DisplayLimit.
inline QString cutForDisplay(const QString &text)
{
    if (text.size() <= DisplayLimit)
        return text;
    qsizetype keep = DisplayLimit - 1;
    // A character outside the basic plane is two units: never keep half of one.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}
