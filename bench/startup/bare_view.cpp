// The floor for the start-up, memory and idle figures: a bare main window of the browser's size
// holding a multiple-document area with one view per page, each sub-window 706 x 397 as the
// browser makes its windows, cascaded the way the browser places them. It starts the engine the
// way the browser does (shared OpenGL contexts, before the first window) and has nothing else:
// no tool bars, no status bar, no clock.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QUrl url(args.value(1));
    const int pages = args.value(2, QStringLiteral("1")).toInt();

    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    window.setGeometry(0, 0, 987, 780);
    for (int i = 0; i < pages; ++i) {
        auto *view = new QWebEngineView;
        QMdiSubWindow *sub = area->addSubWindow(view);
        sub->resize(706, 397);
        sub->move(QPoint(24, 24) * i);
        view->load(url);
        sub->show();
    }
    window.show();
    return app.exec();
}
