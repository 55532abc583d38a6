#include "framework/ui/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "framework/core/StderrMessageBoxes.h"
#include "framework/ui/BoxParts.h"
#include "framework/ui/QBMsgDetailsFrm.h"
#include "framework/ui/QBMsgFrm.h"

namespace gs {

namespace {

bool haveWindows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Shows a box once the windows' loop has ended, and lets nothing but the user's answer end it:
// a quit the last windows still left queued, or one posted as a window of the program closes
// behind the box (a floating bar, a deferred deletion), would end the box's loop at once as if
// it had been cancelled, and what the box asks would be settled unasked. A loop ended by
// anything but a button (Esc and the title bar's close are the escape button's) asks again.
QAbstractButton* answerAtEnd(QMessageBox& box) {
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    QApplication::setQuitOnLastWindowClosed(false);
    box.adjustSize();
    CenterOnScreen(&box);
    for (int asked = 0; asked < 100; ++asked) {
        // Enter answers with the default button however the last showing ended.
        if (QPushButton* first = box.defaultButton()) box.setDefaultButton(first);
        box.exec();
        if (QAbstractButton* answer = box.clickedButton()) return answer;
    }
    return nullptr;
}

}  // namespace

TQBMessageResult TQtMessageBoxes::ShowQBMessage(const std::string& msg, const std::string& caption,
                                                std::uint8_t messageType, std::uint8_t buttonSet,
                                                std::uint16_t defaultButton, std::uint8_t languageId,
                                                const std::string& fontName) {
    if (!haveWindows())
        return TStderrMessageBoxes().ShowQBMessage(msg, caption, messageType, buttonSet, defaultButton, languageId,
                                                   fontName);
    TQBMessage box;
    box.Setup(msg, caption, messageType, buttonSet, defaultButton, languageId, fontName);
    CenterOnScreen(&box);
    box.exec();
    return box.MessageResult();
}

void TQtMessageBoxes::ShowQBMessageDetails(const std::string& msg, const std::string& details,
                                           const std::string& caption, std::uint8_t messageType,
                                           std::uint8_t languageId, const std::string& fontName, bool expand) {
    if (!haveWindows()) {
        TStderrMessageBoxes().ShowQBMessageDetails(msg, details, caption, messageType, languageId, fontName, expand);
        return;
    }
    TQBMessageDetails box;
    box.Setup(msg, details, caption, messageType, languageId, fontName, expand);
    CenterOnScreen(&box);
    box.exec();
}

bool TQtMessageBoxes::AskRetryAtEnd(const std::string& msg, const std::string& caption) {
    if (!haveWindows()) return TStderrMessageBoxes().AskRetryAtEnd(msg, caption);
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(msg),
                    QMessageBox::Retry | QMessageBox::Cancel);
    box.setObjectName("RetryAtEndBox");
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
    return answerAtEnd(box) == box.button(QMessageBox::Retry);
}

void TQtMessageBoxes::WarnAtEnd(const std::string& msg, const std::string& caption) {
    if (!haveWindows()) return TStderrMessageBoxes().WarnAtEnd(msg, caption);
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(msg), QMessageBox::Ok);
    box.setObjectName("WarningAtEndBox");
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    answerAtEnd(box);
}

}  // namespace gs
