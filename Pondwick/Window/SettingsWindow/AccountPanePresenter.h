#pragma once

#include "Model/AppModel.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Pondwick {

// One row of the account section: a title with its value, or only a button (`button` set).
struct AccountRow {
    QString title;
    QString value;
    QString button; // "Connect Google Account" or "Disconnect"; empty for a value row
    bool operator==(const AccountRow &) const = default;
};

// The Account pane: the account's state and its Drive access, connect and disconnect, and the
// two pages about the program's access.
class AccountPanePresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    // Each row as {title, value, button}.
    Q_PROPERTY(QVariantList accountRows READ accountRowValues NOTIFY accountRowsChanged)
    Q_PROPERTY(QUrl googleConnections READ googleConnections CONSTANT)
    Q_PROPERTY(QUrl privacyPolicy READ privacyPolicy CONSTANT)

public:
    // The model outlives the presenter. `connect` starts connecting an account.
    AccountPanePresenter(AppModel *model, std::function<void()> connect, QObject *parent = nullptr);

    QList<AccountRow> accountRows() const;
    QVariantList accountRowValues() const;
    static QUrl googleConnections();
    static QUrl privacyPolicy();

    // A row's button.
    Q_INVOKABLE void press(const QString &button);

    // The pane came on screen: the account's address and access are looked up again.
    void appear();

signals:
    void accountRowsChanged();

private:
    AppModel *m_model;
    std::function<void()> m_connect;
};

} // namespace Pondwick
