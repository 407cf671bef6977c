#include "WebLink.h"

#include "Drive/DriveAPI.h"

namespace Pondwick {

namespace {

bool isLowerAlphanumeric(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Characters that stand for themselves in a path, a query or a fragment.
bool isPathCharacter(char16_t c)
{
    return isLowerAlphanumeric(c) || (c >= u'A' && c <= u'Z') || QStringView(u"-._~!$&'()*+,;=:@/?").contains(c);
}

// Whether the text is an http or https URL of the plain form every Drive link has: a host of
// lower-case ASCII labels (none of them punycode, and not all digits at the end, which would read
// as an address), an optional port, then only characters a path, query or fragment may hold as they
// are, or percent-encoded. Such a text is one that QUrl reads in strict mode; anything else is left
// to QUrl itself.
bool isPlainWebLink(QStringView text)
{
    qsizetype at = 0;
    if (text.startsWith(u"https://", Qt::CaseInsensitive))
        at = 8;
    else if (text.startsWith(u"http://", Qt::CaseInsensitive))
        at = 7;
    else
        return false;

    const qsizetype length = text.size();
    const qsizetype hostStart = at;
    qsizetype labelStart = at;
    bool labelAllDigits = true;
    for (;; ++at) {
        const char16_t c = at < length ? text[at].unicode() : u'/';
        if (isLowerAlphanumeric(c) || c == u'-') {
            labelAllDigits = labelAllDigits && c >= u'0' && c <= u'9';
            continue;
        }
        const QStringView label = text.mid(labelStart, at - labelStart);
        if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-' ||
            label.startsWith(u"xn--"))
            return false;
        if (c == u'.') {
            labelStart = at + 1;
            labelAllDigits = true;
            continue;
        }
        if (c != u'/' && c != u':' && c != u'?' && c != u'#')
            return false;
        break;
    }
    if (labelAllDigits || at - hostStart > 253)
        return false;
    if (at < length && text[at] == u':') {
        const qsizetype portStart = ++at;
        int port = 0;
        while (at < length && text[at] >= u'0' && text[at] <= u'9' && at - portStart < 5)
            port = port * 10 + (text[at++].unicode() - u'0');
        if (at == portStart || port > 65535 ||
            (at < length && text[at] != u'/' && text[at] != u'?' && text[at] != u'#'))
            return false;
    }
    bool inFragment = false;
    for (; at < length; ++at) {
        const char16_t c = text[at].unicode();
        if (isPathCharacter(c))
            continue;
        if (c == u'#' && !inFragment) {
            inFragment = true;
            continue;
        }
        if (c == u'%' && at + 2 < length && isHexDigit(text[at + 1].unicode()) && isHexDigit(text[at + 2].unicode())) {
            at += 2;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

std::optional<WebLink> WebLink::fromText(const QString &text)
{
    if (isPlainWebLink(text))
        return WebLink(text);
    if (DriveAPI::webURL(text))
        return WebLink(text);
    return std::nullopt;
}

} // namespace Pondwick
