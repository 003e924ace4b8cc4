// A rounded, bordered text button drawn by itself, whose title, border and fill colours follow its
// state: 1 On, 0 Off, -1 Mixed. It keeps an enabled flag of its own that dims it and blocks its action
// while the widget itself stays enabled (so the cursor still changes on hover).
#pragma once

#include "Corvalo/CustomView/QVButton/QVButton.h"

#include <optional>
#include <QColor>
#include <QString>

// Main thread.
class QVTextButton : public QVButton
{
    Q_OBJECT

public:
    explicit QVTextButton(QWidget *parent = nullptr);
    explicit QVTextButton(const QString &title, QWidget *parent = nullptr);

    void awakeFromUi() override;

    // Colours of the three states; an unset colour reads as its default.
    QColor textOnColor() const;
    void setTextOnColor(const QColor &color);
    QColor borderOnColor() const;
    void setBorderOnColor(const QColor &color);
    QColor onBlackColor() const;
    void setOnBlackColor(const QColor &color);
    QColor textOffColor() const;
    void setTextOffColor(const QColor &color);
    QColor borderOffColor() const;
    void setBorderOffColor(const QColor &color);
    QColor offBlackColor() const;
    void setOffBlackColor(const QColor &color);
    QColor textMixedColor() const;
    void setTextMixedColor(const QColor &color);
    QColor borderMixedColor() const;
    void setBorderMixedColor(const QColor &color);
    QColor mixedBlackColor() const;
    void setMixedBlackColor(const QColor &color);

    // With isBorder, a zero border width reads (and is stored) as 1 and a zero radius as 5.
    bool isBorder() const { return m_isBorder; }
    void setIsBorder(bool isBorder) { m_isBorder = isBorder; }
    double borderWidth() const;
    void setBorderWidth(double width) { m_borderWidth = width; }
    double cornerRadius() const;
    void setCornerRadius(double radius) { m_cornerRadius = radius; }

    // 1, 0 and -1 apply that state's colours and name; any other value is only stored.
    void setState(qint64 state);
    // Read back from stateString(): "On" 1, "Off" 0, "Mixed" -1, anything else 0.
    qint64 state() const;
    QString stateString() const { return m_stateString; }

    // Sets the title and applies the stored state's colours again.
    void setTitle(const QString &title);

    // YES also enables the widget, NO leaves it enabled; both go on to setIdEnabled().
    void setButtonEnabled(bool enabled);
    // Stores the flag and dims the button to alpha 0.3 while it is NO.
    void setIdEnabled(bool enabled);
    bool idEnabled() const { return m_idEnabled; }
    double alphaValue() const { return m_alpha; }

    bool isActionEnabled() const override;

    // What the drawing uses, as the state last applied it.
    QColor layerBackgroundColor() const { return m_layerBackground; }
    QColor layerBorderColor() const { return m_layerBorderColor; }
    QColor titleColor() const { return m_titleColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct StateColors
    {
        QColor text, border, fill;
    };
    void paintLayer(QPainter &painter);
    std::optional<StateColors> colorsOf(qint64 state) const;
    void applyColors(qint64 state);
    void setColor(std::optional<QColor> &slot, const QColor &color);
    static QColor colorOr(std::optional<QColor> &slot, const QString &hex);

    mutable std::optional<QColor> m_textOnColor, m_borderOnColor, m_onBlackColor;
    mutable std::optional<QColor> m_textOffColor, m_borderOffColor, m_offBlackColor;
    mutable std::optional<QColor> m_textMixedColor, m_borderMixedColor, m_mixedBlackColor;
    bool m_isBorder = false;
    mutable double m_borderWidth = 0;
    mutable double m_cornerRadius = 0;
    bool m_idEnabled = false;
    double m_alpha = 1.0;
    qint64 m_state = 0;
    QString m_stateString;
    QColor m_layerBackground = Qt::transparent;
    QColor m_layerBorderColor = Qt::transparent;
    QColor m_titleColor = Qt::black;
};
