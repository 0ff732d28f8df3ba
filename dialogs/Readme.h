// TReadmeForm: the Read Me dialog, the editor's read-me text in a display-only viewer.
#pragma once

#include "dialogs/DialogLook.h"
#include "dialogs/ModalRun.h"

#include <string>

class QPushButton;
class TPlusMemo;

// The read-me text as stored with the program: CR LF lines, headings between two bytes 2.
std::string ReadmeText();

class TReadmeForm : public TCentredDialog {
    Q_OBJECT
public:
    explicit TReadmeForm(QWidget* parent = nullptr);

    // Shows the dialog modally. Test seam: TModalRun<TReadmeForm>.
    void Execute();

    TPlusMemo* Memo = nullptr;
    QPushButton* BtnOK = nullptr;
};
