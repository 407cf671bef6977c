#pragma once

#include "Window/Panel/SearchPanelController.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Pondwick::Test {
struct PanelHarness;
}

namespace Pondwick::Gallery {

// The search window's controller over the real model among fakes, with a stand-in window, arranged
// in the states the gallery shows. Each arrangement starts from a new model and controller.
class PanelFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Pondwick::SearchPanelController *controller READ controller NOTIFY controllerChanged)

public:
    explicit PanelFixture(QObject *parent = nullptr);
    ~PanelFixture() override;

    SearchPanelController *controller() const;

    // One of: "checking", "missingConfiguration", "signedOut", "signedOutAfterError",
    // "signedOutLongError", "signingIn", "signedInStart", "signedInSearching", "signedInAllText",
    // "footerNoteTruncated", "largeView", "largeViewSignedOut".
    Q_INVOKABLE void arrange(const QString &name);

signals:
    void controllerChanged();

private:
    // The one before stays until the next arrangement: its views go on the next turn.
    std::unique_ptr<Test::PanelHarness> m_previous;
    std::unique_ptr<Test::PanelHarness> m_current;
};

} // namespace Pondwick::Gallery
