// TAboutBox: the About box, naming the product and its version.
#pragma once

#include "dialogs/DialogLook.h"
#include "dialogs/ModalRun.h"

class QLabel;
class QPushButton;

class TAboutBox : public TCentredDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Shows the box modally. Test seam: TModalRun<TAboutBox>.
    void Execute();

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* LabelURL = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Image5 = nullptr;
    QPushButton* BitBtn1 = nullptr;
};
