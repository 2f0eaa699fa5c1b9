#pragma once

#include <QTest>
#include <unistd.h>

// Root reads and writes any file whatever its permissions, and CI runs the tests as root: a
// check of what a refused read or write does becomes nobody for its duration, so it runs there
// too instead of being skipped. Elsewhere it changes nothing.
class AsNobody
{
public:
    explicit AsNobody(bool wanted = true)
    {
        if (wanted && ::geteuid() == 0)
            switched_ = ::seteuid(65534) == 0;
    }
    ~AsNobody()
    {
        if (switched_)
            QVERIFY(::seteuid(0) == 0);
    }
    AsNobody(const AsNobody &) = delete;
    AsNobody &operator=(const AsNobody &) = delete;

private:
    bool switched_ = false;
};
