#pragma once

#include <functional>

namespace Pondwick {

// Tells whether the network can be used, so that searches that failed while it could not are run
// again when it comes back.
class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    // Starts reporting on the main thread: the current state once when it is known, then each
    // change. False when nothing can report; no report ever comes then.
    virtual bool start(std::function<void(bool usable)> report) = 0;
};

} // namespace Pondwick
