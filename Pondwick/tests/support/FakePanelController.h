#pragma once

#include <QObject>
#include <QStringList>

namespace Pondwick::Test {

// The window's controller as the views see it: what they report, recorded.
class FakePanelController : public QObject {
    Q_OBJECT

public:
    // "handleEscape" for each Escape, in order with the model's calls when they share the list.
    QStringList *calls = nullptr;
    QList<double> heights;
    QList<double> listHeights;

    Q_INVOKABLE void handleEscape()
    {
        if (calls)
            calls->append(QStringLiteral("handleEscape"));
    }
    Q_INVOKABLE void setHeight(double height) { heights.append(height); }
    Q_INVOKABLE void setListHeight(double height) { listHeights.append(height); }
};

} // namespace Pondwick::Test
