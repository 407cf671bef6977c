#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Pondwick::Test {

// Runs a test row again in a network namespace of its own (unshare -rn) that holds only loopback,
// so that the row can take routes away without touching the machine's network.
class NetworkNamespace {
public:
    // Whether this process is the copy that runs inside the namespace.
    static bool isInside();

    // Why namespaces cannot be used here (a reason for QSKIP), or nothing when they can.
    static std::optional<QString> unavailable();

    // Runs the current test function's current row in a new namespace with loopback up, and waits
    // for it. Empty when the row passed there; otherwise what went wrong, with the row's output.
    static QString rerunCurrentRow();

    // Inside: runs the ip tool with these arguments. Empty when it succeeds, else its errors.
    static QString ip(const QStringList &arguments);
};

} // namespace Pondwick::Test
