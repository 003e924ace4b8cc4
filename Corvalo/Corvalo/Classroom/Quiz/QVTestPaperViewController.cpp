#include "Corvalo/Classroom/Quiz/QVTestPaperViewController.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "QVLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString optionJson(const Option &option)
{
    const QJsonObject json{{u"optionDes"_s, option.optionDes},
                           {u"optionID"_s, option.optionID},
                           {u"optionIndex"_s, qint64(option.optionIndex)}};
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

} // namespace

QVTestPaperViewController::QVTestPaperViewController(Services services, QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_services(std::move(services))
{
    setWindowTitle(u"晴川网校"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 360);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 20);
    layout->setSpacing(12);
    m_titleView = new QWidget(this);
    m_titleView->setObjectName(u"titleView"_s);
    m_titleView->setAttribute(Qt::WA_StyledBackground);
    m_titleView->setStyleSheet(u"#titleView { background: #edf0f5; }"_s);
    auto *titleLayout = new QVBoxLayout(m_titleView);
    titleLayout->setContentsMargins(20, 16, 20, 16);
    m_optionTitle = new QLabel(m_titleView);
    m_optionTitle->setTextFormat(Qt::PlainText);
    m_optionTitle->setWordWrap(true);
    m_optionTitle->setStyleSheet(u"color: #333333; font-size: 15px"_s);
    titleLayout->addWidget(m_optionTitle);
    layout->addWidget(m_titleView);
    for (size_t i = 0; i < m_options.size(); ++i) {
        auto *row = new QVOptionView(this);
        row->setMinimumHeight(44);
        auto *margin = new QHBoxLayout;
        margin->setContentsMargins(20, 0, 20, 0);
        margin->addWidget(row);
        layout->addLayout(margin);
        m_options[i] = row;
    }
    layout->addStretch(1);
}

void QVTestPaperViewController::setModel(std::shared_ptr<TestPaperModel> model)
{
    m_model = std::move(model);
    for (QVOptionView *row : m_options) {
        row->hide();
        row->setDelegate(this);
        row->setType(m_model ? m_model->questionTemplate : 0);
    }
    if (!m_model)
        return;
    if (!m_model->title.isEmpty())
        m_optionTitle->setText(m_model->title);
    for (const Option &option : m_model->options) {
        if (option.optionIndex < 1 || option.optionIndex > 4) {
            QVLogWarn("题目出现了：optionIndex 异常情况！");
            continue;
        }
        QVOptionView *row = m_options[option.optionIndex - 1];
        row->show();
        row->setOption(option);
    }
}

void QVTestPaperViewController::selectWithOption(const Option &option)
{
    if (!m_model)
        return;
    QVLogInfo("发送答案:{}", optionJson(option));
    m_model->options = {option};
    m_services.sendTestPaper(*m_model, 2);
    m_services.reportEvent(u"答题-提交答题"_s);
    close();
}

void QVTestPaperViewController::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QVControl::hexColor(u"0xFFFFFF"_s));
}
