/*
 * Turns the model's account state into rows of text and buttons, and a pressed button back into an
 * action. The rows are built afresh on each read, and accountRowsChanged tells QML when to read
 * them again. Connecting goes through the callback given at construction, while disconnecting goes
 * straight to the model.
 */
#include "Window/SettingsWindow/AccountPanePresenter.h"

#include "Model/AppLinks.h"

namespace Pondwick {

namespace {

const QString accountTitle = QStringLiteral("Google account");
// These texts also identify the buttons: the rows hand them to QML, and press() compares what
// comes back with them. A button text written out separately in a row would do nothing when
// pressed.
const QString connectButton = QStringLiteral("Connect Google Account");
const QString disconnectButton = QStringLiteral("Disconnect");

// No value means that the access is not known. False is not shown as a refusal: the row says
// instead when the access will be asked for.
QString accessValue(std::optional<bool> granted, const QString &whenAsked)
{
    if (!granted)
        return QStringLiteral("Unknown");
    return *granted ? QStringLiteral("Allowed") : whenAsked;
}

} // namespace

AccountPanePresenter::AccountPanePresenter(AppModel *model, std::function<void()> connect, QObject *parent)
    : QObject(parent), m_model(model), m_connect(std::move(connect))
{
    // The rows mix all four values, so a change in one of them announces the whole list.
    for (auto signal : {&AppModel::accountChanged, &AppModel::accountEmailChanged, &AppModel::hasDownloadAccessChanged,
                        &AppModel::hasUploadAccessChanged})
        QObject::connect(model, signal, this, &AccountPanePresenter::accountRowsChanged);
}

QList<AccountRow> AccountPanePresenter::accountRows() const
{
    using Account = AppModel::Account;
    // There is no default case, so a compiler that checks switches over enums can point out a
    // state added later. The empty list at the end is for a value outside the listed states.
    switch (m_model->account()) {
    case Account::Checking:
        return {{accountTitle, QStringLiteral("Checking\u2026"), {}}};
    case Account::MissingConfiguration:
        return {{accountTitle, QStringLiteral("The app has no Google client configuration."), {}}};
    case Account::SignedOut:
        return {{accountTitle, QStringLiteral("Not connected"), {}}, {{}, {}, connectButton}};
    case Account::SigningIn:
        return {{accountTitle, QStringLiteral("Signing in\u2026"), {}}};
    case Account::SignedIn:
        // Signed in gives four rows, the last with only a button. "Connected" stands in while the
        // model has no address.
        return {
            {accountTitle, m_model->accountEmail().value_or(QStringLiteral("Connected")), {}},
            {QStringLiteral("Download access"),
             accessValue(m_model->hasDownloadAccess(), QStringLiteral("Asked at your first download")),
             {}},
            {QStringLiteral("Upload access"),
             accessValue(m_model->hasUploadAccess(), QStringLiteral("Asked at your first upload")),
             {}},
            {{}, {}, disconnectButton},
        };
    }
    return {};
}

QVariantList AccountPanePresenter::accountRowValues() const
{
    QVariantList values;
    // QML cannot read the fields of a plain struct, so each row becomes a map with its field names
    // as keys.
    for (const auto &row : accountRows())
        values.append(QVariantMap{{QStringLiteral("title"), row.title},
                                  {QStringLiteral("value"), row.value},
                                  {QStringLiteral("button"), row.button}});
    return values;
}

QUrl AccountPanePresenter::googleConnections()
{
    return AppLinks::googleConnections();
}

QUrl AccountPanePresenter::privacyPolicy()
{
    return AppLinks::privacyPolicy();
}

void AccountPanePresenter::press(const QString &button)
{
    // Other texts are ignored, including the empty button text of a value row.
    if (button == connectButton) {
        if (m_connect)
            m_connect();
    } else if (button == disconnectButton) {
        m_model->signOut();
    }
}

void AccountPanePresenter::appear()
{
    m_model->loadAccountDetails();
}

} // namespace Pondwick
