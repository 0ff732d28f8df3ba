// A stand-in for a file manager in the end-to-end runs: a small window that, when pressed, drags
// the files named on its command line (a copy or a move offered, the move proposed) and prints how
// the drop target answered: copy, move, link or ignore. It ends a few seconds after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

const char* ActionName(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignore";
    }
}

class TDragSource : public QWidget {
public:
    explicit TDragSource(QList<QUrl> urls) : Urls(std::move(urls)) {
        setWindowTitle(QStringLiteral("Drag source"));
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(Urls);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        std::printf("%s\n", ActionName(action));
        std::fflush(stdout);
        // The target asks for the dragged data after the drop: stay to hand it over.
        QTimer::singleShot(3000, qApp, &QApplication::quit);
    }

private:
    QList<QUrl> Urls;
};

} // namespace

// Arguments: left and top of the window, then the files to drag.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4)
        return 2;
    QList<QUrl> urls;
    for (qsizetype index = 3; index < arguments.size(); ++index)
        urls.push_back(QUrl::fromLocalFile(arguments[index]));
    TDragSource source(urls);
    source.setGeometry(arguments[1].toInt(), arguments[2].toInt(), 100, 100);
    source.show();
    return QApplication::exec();
}
