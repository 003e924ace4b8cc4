// The dark size tip: white bold text centred on a rounded, nearly black box.
#pragma once

#include <QString>
#include <QWidget>

namespace QVSnip {

// Main thread.
class SimpleLabelView : public QWidget
{
    Q_OBJECT

public:
    explicit SimpleLabelView(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace QVSnip
