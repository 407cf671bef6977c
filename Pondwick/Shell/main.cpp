#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pondwick"));
    QApplication::setQuitOnLastWindowClosed(false);
    return 0;
}
