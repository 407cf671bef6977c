#pragma once

#include "Drive/Models.h"
#include "Model/AppModel.h"
#include "Model/DownloadQueue.h"
#include "Model/GoogleColor.h"
#include "Model/UploadQueue.h"
#include "Platform/LoginItem.h"
#include "Settings/AppSettings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The types of the layers below as the views know them in the QML module "Pondwick", so that
// views and qmllint read their properties and enumerations (AppModel.SignedIn,
// DownloadQueue.Downloading, UploadQueue.Finished, AppSettings.Ask, LoginItem.Enabled, and the
// search's Drive.IndexedText, Drive.Docs, Drive.RecentlyOpened). The program makes every one of
// them; views only read them.
namespace Pondwick::ModelTypes {

struct AppModelType {
    Q_GADGET
    QML_FOREIGN(Pondwick::AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("made by the program")
};

struct DownloadQueueType {
    Q_GADGET
    QML_FOREIGN(Pondwick::DownloadQueue)
    QML_NAMED_ELEMENT(DownloadQueue)
    QML_UNCREATABLE("made by the program")
};

struct UploadQueueType {
    Q_GADGET
    QML_FOREIGN(Pondwick::UploadQueue)
    QML_NAMED_ELEMENT(UploadQueue)
    QML_UNCREATABLE("made by the program")
};

struct AppSettingsType {
    Q_GADGET
    QML_FOREIGN(Pondwick::AppSettings)
    QML_NAMED_ELEMENT(AppSettings)
    QML_UNCREATABLE("made by the program")
};

struct GoogleColorPaletteType {
    Q_GADGET
    QML_FOREIGN(Pondwick::GoogleColorPalette)
    QML_NAMED_ELEMENT(GoogleColorPalette)
    QML_UNCREATABLE("made by the program")
};

// The login item's Status.
namespace LoginItemType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Pondwick::LoginItemStatus)
QML_NAMED_ELEMENT(LoginItem)
} // namespace LoginItemType

// The enumerations of the search: SearchMode, FileTypeFilter, NameSearchOrder.
namespace DriveType {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(Pondwick)
QML_NAMED_ELEMENT(Drive)
} // namespace DriveType

} // namespace Pondwick::ModelTypes
