/*
 * Builds a quiz question and its options from JSON, keeping the options in the order they arrive.
 * An unusable value leaves the field's default.
 */
#include "Corvalo/Models/TestPaperModel.h"

#include "Corvalo/Models/QVModelJson.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using QVModelJson::read;

Option Option::fromJson(const QJsonObject &json)
{
    Option o;
    read(json, "optionDes"_L1, o.optionDes);
    read(json, "optionID"_L1, o.optionID);
    read(json, "optionIndex"_L1, o.optionIndex);
    return o;
}

std::shared_ptr<TestPaperModel> TestPaperModel::fromJson(const QJsonObject &json)
{
    auto m = std::make_shared<TestPaperModel>();
    const QJsonValue options = json.value("options"_L1);
    if (options.isArray()) {
        for (const QJsonValue &option : options.toArray()) {
            // Anything but an object is skipped, so two options followed by a bare 5 give a list
            // of two.
            if (option.isObject())
                m->options << Option::fromJson(option.toObject());
        }
    }
    read(json, "questionID"_L1, m->questionID);
    read(json, "template"_L1, m->questionTemplate);
    read(json, "title"_L1, m->title);
    read(json, "from"_L1, m->from);
    read(json, "selectedOptionID"_L1, m->selectedOptionID);
    return m;
}
