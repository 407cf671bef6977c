/*
 * Works out a file's kind again whenever its MIME type or name changes, and announces the kind
 * only when it differs from the last.
 */
#include "Window/Kit/FileIconPresenter.h"

namespace Pondwick {

void FileIconPresenter::setMimeType(const QString &mimeType)
{
    if (m_mimeType == mimeType)
        return;
    m_mimeType = mimeType;
    emit mimeTypeChanged();
    refresh();
}

void FileIconPresenter::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    refresh();
}

void FileIconPresenter::refresh()
{
    FileKind kind = FileKind::make(m_mimeType, m_name);
    // Renaming an "image/png" file ends here, since its kind does not depend on the name.
    if (kind == m_kind)
        return;
    m_kind = std::move(kind);
    emit kindChanged();
}

} // namespace Pondwick
