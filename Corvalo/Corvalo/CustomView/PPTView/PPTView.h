// The page courseware on the classroom's stage: one page image of a downloaded package, with the
// teacher's whiteboard overlay on top. Packages come from the courseware package service, which
// keeps them sealed in the caches folder; the page on show is opened when it is shown.
#pragma once

#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"

#include <QImage>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class PPTModel;
class QVCoursewarePackages;
class QVDrawView;

// Main thread, all of it: the download's ends and progress arrive on the main queue.
class PPTView : public QWidget
{
    Q_OBJECT
public:
    // How many times a failed download is tried again with a fresh signed address.
    static constexpr int kDownloadRetries = 2;

    explicit PPTView(QVCoursewarePackages &packages, QWidget *parent = nullptr);

    // Shows the page of a page-courseware message, downloading its package when needed; none (or a
    // clearing message) removes the page and the overlay.
    void setModel(std::shared_ptr<PPTModel> model);
    std::shared_ptr<PPTModel> model() const { return m_model; }

    void downloadZip(const QString &url);
    // Downloads and unpacks one package; show runs when it is ready and still the one awaited.
    void downloadZipWithURL(const QString &url, const QString &fileID, std::function<void()> show,
                            int retriesLeft = kDownloadRetries);
    // Shows the current message's page. (Named apart from QWidget::show.)
    void showPage();
    // Unpacks the archive into folder and encrypts every file there; false leaves nothing behind.
    static bool unzipWithPath(const QString &archive, const QString &folder);

    void addProgressView();
    void removeProgressView();

    // Hiding also ends the overlay.
    void setVisible(bool visible) override;

    // The page image's pixel size; the image on show (null before the first page).
    QSizeF imageSize() const { return m_imageSize; }
    bool hasImageLayer() const { return m_hasImageLayer; }
    QImage image() const { return m_image; }
    QRectF imageFrame() const;
    QString pptPath() const { return m_pptPath; }
    QString url() const { return m_url; }
    QStringList downloadingZips() const;
    QVDrawView *drawView() const { return m_drawView; }
    QVProgressView *progressView() const { return m_progressView; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVDrawView *drawViewMadeOnce();
    void removeDrawView();
    void clearImageLayer();
    void downloadFailed(const QString &url, const QString &fileID, const QString &storeURL,
                        std::function<void()> show, int retriesLeft);

    QVCoursewarePackages &m_packages;
    std::shared_ptr<PPTModel> m_model;
    bool m_hasImageLayer = false;
    QImage m_image;
    QSizeF m_imageSize;
    QPointer<QVDrawView> m_drawView;
    QPointer<QVProgressView> m_progressView;
    QString m_pptPath;
    QString m_url;
};
