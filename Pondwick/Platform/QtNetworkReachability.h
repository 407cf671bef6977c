#pragma once

#include "Platform/NetworkReachability.h"

#include <QNetworkInformation>
#include <QObject>

#include <optional>

namespace Pondwick {

// Reachability as the desktop's network backend reports it (NetworkManager, else GLib).
class QtNetworkReachability : public NetworkReachability {
public:
    bool start(std::function<void(bool usable)> report) override;

    // Whether a reported state lets the program reach Google; none when the backend cannot tell.
    static std::optional<bool> usable(QNetworkInformation::Reachability reachability);

private:
    QObject m_context; // ends the connection with this object
};

} // namespace Pondwick
