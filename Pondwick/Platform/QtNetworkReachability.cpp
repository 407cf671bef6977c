/*
 * Turns Qt's reachability states into a yes-or-no report, delivered once during the start and
 * again on later changes, while states without a verdict are skipped.
 */
#include "Platform/QtNetworkReachability.h"

namespace Pondwick {

bool QtNetworkReachability::start(std::function<void(bool usable)> report)
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    auto *information = QNetworkInformation::instance();
    if (!information)
        return false;
    auto deliver = [report = std::move(report)](QNetworkInformation::Reachability reachability) {
        if (const auto state = usable(reachability))
            report(*state);
    };
    // Connected before the current state is read, so a later change is not missed; the connection
    // holds its own copy of the callback.
    QObject::connect(information, &QNetworkInformation::reachabilityChanged, &m_context, deliver);
    deliver(information->reachability());
    return true;
}

std::optional<bool> QtNetworkReachability::usable(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Online:
        return true;
    // Local and Site mean a network without known internet access, so they count as unusable.
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        return false;
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace Pondwick
