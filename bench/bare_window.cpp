// The baseline of the settings window's start-up benchmark: a bare Qt Widgets
// window with one line of text, nothing else.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Ready"), &window));
    window.show();
    return app.exec();
}
