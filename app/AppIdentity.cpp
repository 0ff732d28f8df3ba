// The application's names, its desktop file name and its window icon.
#include "app/AppIdentity.h"

#include <QApplication>
#include <QIcon>

void ApplyApplicationIdentity() {
    QApplication::setApplicationName(QStringLiteral("Quillet 16bit"));
    QGuiApplication::setDesktopFileName(QLatin1String(DesktopApplicationId));
    // The same pictures the install puts into the icon theme, built into the program so that the
    // window has its icon wherever it runs from.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png")
                         .arg(size)
                         .arg(QLatin1String(DesktopApplicationId)));
    QApplication::setWindowIcon(icon);
}
