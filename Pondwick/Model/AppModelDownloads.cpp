#include "Model/AppModel.h"

namespace Pondwick {

// Does nothing until the model can download files.
void AppModel::downloadAction(const SearchResult &)
{
}

} // namespace Pondwick
