// Program entry. The main window grows with the application shell; for now it shows the frame.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("温度数据采集与校准"));
    auto *label = new QLabel(QStringLiteral("设备管理 · 校准 · 报告"), &window);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(20);
    label->setFont(font);
    window.setCentralWidget(label);
    window.resize(800, 500);
    window.show();
    return app.exec();
}
