// The classroom's speak button: a picture and a title field of its own, and an enabled flag of its
// own that only gates the action; the widget stays enabled, so its look and hover cursor stay.
#pragma once

#include <QPushButton>

class QLabel;
class QMovie;
class QVApp;

// Main thread.
class QVSpeakButton final : public QPushButton
{
    Q_OBJECT

public:
    // `enabled`: the enabled state the layout gives the button.
    explicit QVSpeakButton(QVApp &app, bool enabled = true, QWidget *parent = nullptr);

    // A blank title is stored as empty text.
    void setSpeakTitle(const QString &title);
    QString speakTitle() const { return m_title; }
    QLabel *titleTextField() const { return m_titleTextField; }

    // The picture at the leading edge: a still picture, or an animation that plays while shown.
    void setSpeakImage(const QString &name, bool animated);
    QString speakImage() const { return m_image; }
    QLabel *imageView() const { return m_imageView; }

    // YES also enables the widget; every call sets the action's flag.
    void setIdEnabled(bool enabled);
    bool idEnabled() const { return m_idEnabled; }

    // The action: sent to clicked() only while idEnabled(); answers whether it was sent.
    bool sendAction();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QVApp &m_app;
    bool m_idEnabled;
    QString m_title;
    QLabel *m_titleTextField;
    QString m_image;
    QLabel *m_imageView;
    QMovie *m_movie = nullptr;
};
