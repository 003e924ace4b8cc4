// A header band filled with a vertical gradient from "0xEDF0F5" to white. With the identifier "Up"
// the grey end lies at the bottom edge and white at the top; otherwise the other way round.
#pragma once

#include <QString>
#include <QWidget>

// Main thread.
class QVHeadView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier)

public:
    using QWidget::QWidget;

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_identifier;
};
