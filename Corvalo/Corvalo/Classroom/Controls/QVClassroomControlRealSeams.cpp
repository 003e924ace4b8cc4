/*
 * Fills the seams with the real file dialog, the network upload and the QR dialog, and reads the
 * two addresses once, when the seams are made. Seams that are not set here keep their defaults for
 * the caller to fill.
 */
#include "QVClassroomControlRealSeams.h"

#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/QVAppManager/QVConfig/QVCustomerChatPage.h"

#include <QFileDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

QVClassroomControlSeams makeRealControlSeams(QWidget *presenter)
{
    QVClassroomControlSeams seams;
    // The lambdas can run long after this function, so they hold the presenter by a pointer that
    // turns null with it.
    QPointer<QWidget> view(presenter);
    seams.chooseLogFile = [view](const QString &folder, std::function<void(const QString &)> chosen) {
        // Opened with open(): no nested event loop; one existing ".log" file, no new folders.
        auto *dialog = new QFileDialog(view, QString(), folder, u"Log (*.log)"_s);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setOption(QFileDialog::ReadOnly);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The signal comes after accepting and cancelling alike, so chosen gets an answer either
        // way. The result is checked because a cancelled dialog can still have a file selected.
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen](int result) {
            const QStringList files = dialog->selectedFiles();
            chosen(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
        });
        dialog->open();
    };
    seams.uploadFile = [](const QByteArray &data, const QString &key,
                          std::function<void(const QJsonObject &)> success, QVFailureBlock failure) {
        QVNetwork::uploadFile(data, key, std::move(success), std::move(failure));
    };
    seams.fileSiteAddress = QVNetwork::fileSiteAddress();
    // Without a support page the address stays empty, and onlineService then opens nothing.
    seams.supportURL = QVCustomerChatPage().value_or(QUrl());
    seams.presentQRDialog = [view](const QString &title, const QImage &qr) {
        if (!view)
            return;
        auto *dialog = new QVWarningViewController;
        dialog->setTitleMessage(title);
        dialog->setQRImage(qr);
        dialog->setWarningType(3);
        dialog->presentAsModalWindow(view);
    };
    return seams;
}
