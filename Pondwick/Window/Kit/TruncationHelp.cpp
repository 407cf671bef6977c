/*
 * Picks the help tag anew whenever one of its four inputs changes. Each setter stores the value
 * and signals its own change before refresh(), so textChanged comes after the input's signal.
 */
#include "Window/Kit/TruncationHelp.h"

namespace Pondwick {

QString TruncationHelp::helpText(const QString &fullText, const QString &otherwise, qreal shownWidth, qreal fullWidth)
{
    // Half a point is allowed for: shown at 100, a full width of 100.5 still fits and 100.6 does
    // not.
    return fullWidth > shownWidth + 0.5 ? fullText : otherwise;
}

void TruncationHelp::setFullText(const QString &text)
{
    if (m_fullText == text)
        return;
    m_fullText = text;
    emit fullTextChanged();
    refresh();
}

void TruncationHelp::setOtherwise(const QString &text)
{
    if (m_otherwise == text)
        return;
    m_otherwise = text;
    emit otherwiseChanged();
    refresh();
}

void TruncationHelp::setShownWidth(qreal width)
{
    if (m_shownWidth == width)
        return;
    m_shownWidth = width;
    emit shownWidthChanged();
    refresh();
}

void TruncationHelp::setFullWidth(qreal width)
{
    if (m_fullWidth == width)
        return;
    m_fullWidth = width;
    emit fullWidthChanged();
    refresh();
}

void TruncationHelp::refresh()
{
    const QString text = helpText(m_fullText, m_otherwise, m_shownWidth, m_fullWidth);
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

} // namespace Pondwick
