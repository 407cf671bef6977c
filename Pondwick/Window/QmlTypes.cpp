/*
 * Registers the model's and presenters' types with the QML engine so that views can name them and
 * their enumerations. The work hangs on a function-local static, whose initialiser runs a single
 * time even if several threads call at once.
 */
#include "Window/QmlTypes.h"

#include "Model/AppModel.h"
#include "Window/AppModelPresenter.h"
#include "Window/AppSettingsPresenter.h"

#include <QQmlEngine>

namespace Pondwick {

namespace {

const char *const uri = "Pondwick";
// The message QML reports when a view tries to create one of these types.
const QString readOnly = QStringLiteral("the program makes it; views only read it");

template<typename T> void registerReadOnly(const char *name)
{
    qmlRegisterUncreatableType<T>(uri, 1, 0, name, readOnly);
}

} // namespace

void registerQmlTypes()
{
    static const bool registered = [] {
        registerReadOnly<AppModel>("AppModel");
        registerReadOnly<DownloadQueue>("DownloadQueue");
        registerReadOnly<UploadQueue>("UploadQueue");
        registerReadOnly<ResultListModel>("ResultListModel");
        registerReadOnly<AppSettings>("AppSettings");
        registerReadOnly<AppModelPresenter>("AppModelPresenter");
        registerReadOnly<AppSettingsPresenter>("AppSettingsPresenter");
        registerReadOnly<GoogleColorPalette>("GoogleColorPalette");
        qmlRegisterUncreatableMetaObject(LoginItem::staticMetaObject, uri, 1, 0, "LoginItem", readOnly);
        // Pondwick is a namespace, not a class, so the template cannot take it; its meta-object is
        // registered instead.
        qmlRegisterUncreatableMetaObject(Pondwick::staticMetaObject, uri, 1, 0, "Drive", readOnly);
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace Pondwick
