#include "app/ui/WindowRoad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "app/core/AppIdentity.h"
#include "app/ui/MainServices.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MenuImages.h"
#include "app/ui/SplashStep.h"
#include "controls/ui/FileDialogs.h"
#include "framework/core/Application.h"
#include "framework/ui/BoxParts.h"

namespace gs {

TWindowRoadResult RunMainWindow(TAppContext& context, const TCommandLine& commandLine, IMessageBoxes& boxes) {
    QApplication::setWindowIcon(ProgramIcon());
    TDesktopServices services(boxes);
    TKAVUMain window(context, services, commandLine);
    // F1 in a file or folder dialog opens its section; a failure is the window's to show.
    SetDialogHelp([&window, &services](int helpContext) {
        window.Guard([&] { ShowHelp(services, application(), helpContext); });
    });
    ShowStartupSplash(application(), &window, [&window] {
        window.show();
        // The window takes over from the splash, the focus with it.
        window.activateWindow();
    });
    const int status = QApplication::exec();
    SetDialogHelp(nullptr);
    return {status, TFinalizeMode::SaveState};
}

namespace {

// Shows a box once the window's loop has ended, and lets nothing but the user's answer end it:
// a quit its last windows still left queued, or one posted as a window of the program closes
// behind the box (a floating bar, a deferred deletion), would end the box's loop at once as if
// it had been cancelled, and the run's settings would be gone unasked. A loop ended by
// anything but a button (Esc and the title bar's close are the escape button's) asks again.
QAbstractButton* AnswerAfterTheWindow(QMessageBox& box) {
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    QApplication::setQuitOnLastWindowClosed(false);
    box.adjustSize();
    CenterOnScreen(&box);
    for (int asked = 0; asked < 100; ++asked) {
        box.exec();
        if (QAbstractButton* answer = box.clickedButton()) return answer;
    }
    return nullptr;
}

}  // namespace

bool AskToRetryStoreSave(const std::string& message) {
    QMessageBox box(QMessageBox::Warning, kAppTitle, QString::fromStdString(message),
                    QMessageBox::Retry | QMessageBox::Cancel);
    box.setObjectName("StoreBusyBox");
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
    return AnswerAfterTheWindow(box) == box.button(QMessageBox::Retry);
}

void WarnStoreSaveFailed(const std::string& message) {
    QMessageBox box(QMessageBox::Warning, kAppTitle, QString::fromStdString(message), QMessageBox::Ok);
    box.setObjectName("StoreFailedBox");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    AnswerAfterTheWindow(box);
}

}  // namespace gs
