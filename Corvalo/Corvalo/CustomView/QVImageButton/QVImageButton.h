// The general self-drawn button: four looks (default, hover, select, disabled), each with its own
// background, border and title colours and icon. As a switch it toggles between default and select on
// clicks and shows a bar along its bottom edge while selected.
//
// States: 0 "Off" default, -1 "Mixed" hover, 1 "On" select, any other value (999) "999" disabled.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

class QPainter;
#include <optional>

// Main thread.
class QVImageButton : public QPushButton
{
    Q_OBJECT

public:
    static constexpr qint64 DisabledState = 999;

    explicit QVImageButton(QWidget *parent = nullptr);

    // Called by window code after setupUi: takes the interface file's enabled flag, state and title.
    virtual void awakeFromUi();

    void setState(qint64 state);
    qint64 state() const;
    QString stateString() const { return m_stateString; }

    void showType(qint64 type);
    void setUIWithBackgroundColor(const QColor &background, const QColor &border, const QColor &title,
                                  const QPixmap &icon);
    void setTitleTextColor(const QColor &color);
    void setTitle(const QString &title);

    // Setters store the value and apply it at once, whatever the look on show.
    QColor defaultBackgroudColor() const { return m_default.background; }
    void setDefaultBackgroudColor(const QColor &color);
    QColor hoverBackgroudColor() const { return m_hover.background; }
    void setHoverBackgroudColor(const QColor &color);
    QColor selectBackgroudColor() const { return m_select.background; }
    void setSelectBackgroudColor(const QColor &color);
    QColor disabledBackgroudColor() const { return m_disabled.background; }
    void setDisabledBackgroudColor(const QColor &color);
    QColor defaultBorderColor() const { return m_default.border; }
    void setDefaultBorderColor(const QColor &color);
    QColor hoverBorderColor() const { return m_hover.border; }
    void setHoverBorderColor(const QColor &color);
    QColor selectBorderColor() const { return m_select.border; }
    void setSelectBorderColor(const QColor &color);
    QColor disabledBorderColor() const { return m_disabled.border; }
    void setDisabledBorderColor(const QColor &color);
    QColor defaultTitleColor() const { return m_default.title; }
    void setDefaultTitleColor(const QColor &color);
    QColor hoverTitleColor() const { return m_hover.title; }
    void setHoverTitleColor(const QColor &color);
    QColor selectTitleColor() const { return m_select.title; }
    void setSelectTitleColor(const QColor &color);
    QColor disabledTitleColor() const { return m_disabled.title; }
    void setDisabledTitleColor(const QColor &color);
    QPixmap defaultIcon() const { return m_default.icon; }
    void setDefaultIcon(const QPixmap &icon);
    QPixmap hoverIcon() const { return m_hover.icon; }
    void setHoverIcon(const QPixmap &icon);
    QPixmap selectIcon() const { return m_select.icon; }
    void setSelectIcon(const QPixmap &icon);
    QPixmap disabledIcon() const { return m_disabled.icon; }
    void setDisabledIcon(const QPixmap &icon);

    bool isShowBorder() const { return m_isShowBorder; }
    void setIsShowBorder(bool show);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    // The button's own enabled flag: alpha 1.0 and state 0 when YES, alpha 0.3 and state 999 when NO.
    void setIsEnabled(bool enabled);
    bool isButtonEnabled() const { return m_isEnabled; }
    // YES also enables the widget, NO leaves it enabled; both go on to setIsEnabled().
    void setButtonEnabled(bool enabled);
    double alphaValue() const { return m_alpha; }

    bool isSwitch() const { return m_isSwitch; }
    void setIsSwitch(bool isSwitch) { m_isSwitch = isSwitch; }
    // Reads (and is stored) as 0 while the button is no switch.
    double switchLineWight() const;
    void setSwitchLineWight(double wight) { m_switchLineWight = wight; }
    // The switch bar while it is shown, in widget coordinates.
    std::optional<QRectF> switchLine() const { return m_switchLine; }

    // Emits clicked() unless the own flag is NO; answers whether it did.
    bool sendAction();
    void updateUI();

    // What the drawing uses, as the looks last applied it.
    QColor layerBackgroundColor() const { return m_layerBackground; }
    QColor layerBorderColor() const { return m_layerBorderColor; }
    double layerBorderWidth() const { return m_layerBorderWidth; }
    double layerCornerRadius() const { return m_layerCornerRadius; }
    QColor titleColor() const { return m_titleColor; }
    QPixmap image() const { return m_image; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Look
    {
        QColor background, border, title;
        QPixmap icon;
    };
    const Look &lookOf(qint64 type) const;
    void updateSwitchLine();
    void requestRedraw();
    void paintLayer(QPainter &painter);

    Look m_default, m_hover, m_select, m_disabled;
    qint64 m_state = 0;
    QString m_stateString;
    bool m_isShowBorder = false;
    double m_borderWidth = 0;
    double m_cornerRadius = 0;
    bool m_isEnabled = true;
    double m_alpha = 1.0;
    bool m_isSwitch = false;
    mutable double m_switchLineWight = 0;
    std::optional<QRectF> m_switchLine;
    QColor m_switchLineColor;

    QColor m_layerBackground = Qt::transparent;
    QColor m_layerBorderColor = Qt::transparent;
    double m_layerBorderWidth = 0;
    double m_layerCornerRadius = 0;
    QColor m_titleColor;
    QPixmap m_image;
    bool m_painting = false;
};

// An image button that only changes the cursor on hover and keeps its look.
class QVIconButton : public QVImageButton
{
    Q_OBJECT

public:
    using QVImageButton::QVImageButton;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
