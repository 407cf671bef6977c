#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace Pondwick {

// The login item's status, in a namespace of its own so that QML reads it as LoginItem.Enabled.
namespace LoginItemStatus {
Q_NAMESPACE
enum class Status { NotRegistered = 0, Enabled = 1, RequiresApproval = 2, NotFound = 3 };
Q_ENUM_NS(Status)
} // namespace LoginItemStatus

// The program's entry among the applications the desktop starts at login.
class LoginItem {
public:
    using Status = LoginItemStatus::Status;

    virtual ~LoginItem() = default;
    virtual Status status() const = 0;
    // Adds (true) or removes (false) the entry; the reason when that failed.
    virtual std::optional<QString> setEnabled(bool enabled) = 0;
};

// Where no desktop service was given: no entry exists and none can be made.
class UnavailableLoginItem : public LoginItem {
public:
    Status status() const override { return Status::NotFound; }
    std::optional<QString> setEnabled(bool) override
    {
        return QStringLiteral("no service for startup applications is available.");
    }
};

} // namespace Pondwick
