// One quiz question from the teacher, with its answer options.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

struct Option
{
    QString optionDes;
    QString optionID;
    quint64 optionIndex = 0; // 1 to 4 on the quiz sheet

    static Option fromJson(const QJsonObject &json);
};

// Made on the messaging link's thread, then handed to the main thread.
struct TestPaperModel
{
    QList<Option> options;
    QString questionID;
    qint64 questionTemplate = 0; // from "template"
    QString title;
    QString from;             // set by the link
    QString selectedOptionID; // set locally, "" when none

    static std::shared_ptr<TestPaperModel> fromJson(const QJsonObject &json);
};
