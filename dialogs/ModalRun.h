// TModalRun: the modal run of a secondary dialog, and its test seam.
//
// Test seam: TModalRun<TForm>::SetAnswerer(answerer) makes every Execute of that dialog class show
// the dialog without a modal loop and hand it to the answerer, which works its controls and
// presses the buttons it wants (its own handlers, accept, reject, close). A dialog the answerer
// leaves open is closed as by its title bar, with the Rejected result. TModalAnswererScope sets an
// answerer for its lifetime and puts the previous one back afterwards:
//
//     TModalAnswererScope<TFilterEditorForm> answer([](TFilterEditorForm& form) {
//         form.BtnOK->click();
//     });
#pragma once

#include <QDialog>
#include <functional>
#include <utility>

template <class TForm> class TModalRun {
public:
    using TAnswerer = std::function<void(TForm&)>;

    static void SetAnswerer(TAnswerer answerer) { Current() = std::move(answerer); }
    static const TAnswerer& Answerer() { return Current(); }

    // Shows the dialog modally; QDialog::Accepted or QDialog::Rejected.
    static int Execute(TForm& form) {
        if (!Current())
            return form.exec();
        form.setResult(QDialog::Rejected);
        form.show();
        Current()(form);
        if (form.isVisible())
            form.reject();
        return form.result();
    }

private:
    static TAnswerer& Current() {
        static TAnswerer answerer;
        return answerer;
    }
};

template <class TForm> class TModalAnswererScope {
public:
    explicit TModalAnswererScope(typename TModalRun<TForm>::TAnswerer answerer)
        : Previous(TModalRun<TForm>::Answerer()) {
        TModalRun<TForm>::SetAnswerer(std::move(answerer));
    }
    ~TModalAnswererScope() { TModalRun<TForm>::SetAnswerer(std::move(Previous)); }
    TModalAnswererScope(const TModalAnswererScope&) = delete;
    TModalAnswererScope& operator=(const TModalAnswererScope&) = delete;

private:
    typename TModalRun<TForm>::TAnswerer Previous;
};
