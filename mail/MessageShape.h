#pragma once

#include <QString>
#include <optional>
#include <string_view>

// A first look at a received message's MIME structure, before the parser sees it. The parser
// follows nested parts by recursion and copies what is left at every level, so a message built
// as thousands of nested parts would take time with the square of its size and end on the
// stack's limit; one split into thousands of parts would store thousands of files.
namespace MessageShape {

struct Limits
{
    // Parts that hold other parts: multiparts and enclosed messages. Real mail has a handful.
    int maxContainers = 100;
    // Part boundaries of all the multiparts together.
    int maxParts = 1000;
};

// Why the message is not opened, or nothing when its shape is within the limits. Counts
// conservatively: a header line quoted in a text counts too, so a real message is never
// passed as smaller than it is. Linear in the size of raw.
std::optional<QString> refusal(std::string_view raw, const Limits &limits = {});

} // namespace MessageShape
