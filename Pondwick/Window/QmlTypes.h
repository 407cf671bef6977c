#pragma once

namespace Pondwick {

// Makes the model's types known to QML under "import Pondwick": AppModel, DownloadQueue,
// UploadQueue, ResultListModel, AppSettings, LoginItem, GoogleColorPalette and the two presenters, none of them
// creatable in QML, so that views read their enumerations (AppModel.SignedIn,
// DownloadQueue.Downloading, AppSettings.Ask, LoginItem.Enabled); and the search enumerations
// under Drive (Drive.IndexedText, Drive.Docs, Drive.RecentlyOpened). Call once before loading QML;
// later calls do nothing.
void registerQmlTypes();

} // namespace Pondwick
