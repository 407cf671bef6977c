// The controls take one style whichever view loads them first. The result menu names the basic
// style's module; loaded before anything that imports the controls without a style (the tooltips,
// the settings), it left the controls that style, and the settings and tooltips looked one way or
// the other by what the user had opened first.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

class ControlsStyleTest : public QObject {
    Q_OBJECT

private slots:
    void firstMenuLeavesTheControlsTheirStyle();

private:
    // The implicit height of a button made under `import`; the styles' buttons differ in it.
    qreal buttonHeight(const QByteArray &import)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport " + import + "\nButton { text: \"Cancel\" }\n", QUrl());
        const std::unique_ptr<QObject> button(component.create());
        if (!button)
            qWarning().noquote() << component.errorString();
        return button ? button->property("implicitHeight").toReal() : -1;
    }

    QQmlEngine m_engine;
};

void ControlsStyleTest::firstMenuLeavesTheControlsTheirStyle()
{
    // The result menu's view first, as when a menu opens before any tooltip or the settings.
    QQmlComponent menu(&m_engine, QUrl(QStringLiteral("qrc:/qt-project.org/imports/Pondwick/Window/Menus/ResultMenu.qml")));
    QVERIFY2(menu.isReady(), qPrintable(menu.errorString()));

    // Qt's default style on this desktop, the one the settings and tooltips are drawn for.
    const qreal fusion = buttonHeight("QtQuick.Controls.Fusion");
    const qreal basic = buttonHeight("QtQuick.Controls.Basic");
    QVERIFY(fusion > 0 && basic > 0 && fusion != basic);
    QCOMPARE(buttonHeight("QtQuick.Controls"), fusion);
}

QTEST_MAIN(ControlsStyleTest)
#include "tst_controls_style.moc"
