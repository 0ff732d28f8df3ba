// The Read Me dialog: the viewer above a panel with its one button.
#include "dialogs/Readme.h"

#include "dialogs/DialogLook.h"
#include "platform/PlusMemo.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the read-me text, which is read from a Qt resource built into the program, in a fixed-size
// modal dialog. The constructor loads the text once, and Execute runs the dialog until it is
// closed. If the resource cannot be opened, the text is empty and the dialog still appears.
std::string ReadmeText() {
    QFile file(QStringLiteral(":/readme/ReadMe.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The size is passed along, so a zero byte would not end the text early.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TReadmeForm::TReadmeForm(QWidget* parent) : TCentredDialog(parent) {
    setWindowTitle(QStringLiteral("Quillet MINI ReadMe: read before using Quillet 16bit"));
    setFont(DialogFont());
    setFixedSize(604, 400);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(0);
    Memo = new TPlusMemo(this);
    Memo->SetFont(PixelFont(QStringLiteral("Courier New"), 13));
    Memo->SetMargins(3, 3);
    Memo->SetWordWrap(true);
    Memo->SetScrollBars(TScrollBars::Vertical);
    Memo->SetBoldToggleMode(TBoldToggleMode::On);
    Memo->SetText(ReadmeText());
    // The viewer takes all the height the panel leaves: 400 less the top margin of 4 and the
    // panel's 35 is 361.
    layout->addWidget(Memo, 1);

    auto* panel = new QWidget(this);
    panel->setFixedHeight(35);
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    BtnOK = new QPushButton(QStringLiteral("Thank you"), panel);
    BtnOK->setFont(PixelFont(QStringLiteral("MS Sans Serif"), 13, TFontWeight::Bold));
    BtnOK->setFixedSize(120, 29);
    // Enter presses the default button.
    BtnOK->setDefault(true);
    buttons->addWidget(BtnOK, 0, Qt::AlignCenter);
    layout->addWidget(panel);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TReadmeForm::Execute() {
    TModalRun<TReadmeForm>::Execute(*this);
}
