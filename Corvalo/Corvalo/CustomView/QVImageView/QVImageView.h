// The chat image: a click sends its action, hovering shows the pointing hand, and a right click on a
// picture loaded from an address offers to save the downloaded file or copy the picture.
#pragma once

#include "Corvalo/CustomView/ImageLoader/QVWebImageView.h"

#include <functional>

class QMenu;

// Main thread.
class QVImageView : public QVWebImageView
{
    Q_OBJECT

public:
    explicit QVImageView(QWidget *parent = nullptr);

    // Where the bytes to save come from; the shared loader unless a test gives another.
    void setImageLoader(QVImageLoader *loader) { m_loader = loader; }

    // Puts the picture on the clipboard as one PNG image, replacing what it held.
    void copyImage();
    // Offers the cached bytes of the picture's address for saving, as a sheet on the window.
    void saveToDisk();
    // Writes the cached bytes unchanged and atomically to the path; answers whether it did.
    bool writeCachedBytes(const QString &path);

    // The menu of the last right click, while it is open.
    QMenu *contextMenu() const { return m_menu; }

    // Shows a saved file in the file browser; replaceable, so that tests open nothing.
    using Revealer = std::function<void(const QString &path)>;
    static void setFileRevealer(Revealer revealer);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool hoverApplies();
    bool hasAction();
    void showMenu(const QPoint &globalPos);
    QVImageLoader &loader() const;

    QVImageLoader *m_loader = nullptr;
    QMenu *m_menu = nullptr;
};
