// Stand-ins for the upload entry, so that this branch links on its own; the upload entry replaces
// this file.

#include "Model/AppModel.h"

namespace Pondwick {

void AppModel::uploadFiles(const QStringList &, const UploadQueue::Destination &)
{
}

void AppModel::chooseFilesToUpload()
{
}

} // namespace Pondwick
