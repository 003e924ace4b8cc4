/*
 * Maps the JSON of a classroom command to a QVCommandModel and names its notifyType for logs; a
 * field that is missing or null keeps its default, so the result is never a null pointer.
 */
#include "Corvalo/QVAppManager/IMManager/QVCommandModel.h"

#include "Corvalo/Models/QVModelJson.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"

using namespace Qt::StringLiterals;

QString QVCommandModel::notifyTypeString(qint64 notifyType)
{
    const QVWire::NotifyTypeEntry *entry = QVWire::notifyTypeEntry(notifyType);
    // 0, 31 and -1 have no entry and get the label for unknown types.
    return (entry ? entry->label : QVWire::kUnknownNotifyType).toString();
}

std::shared_ptr<QVCommandModel> QVCommandModel::fromJson(const QJsonObject &json)
{
    using QVModelJson::read;
    auto model = std::make_shared<QVCommandModel>();
    // One walk over the entries: a look-up by name searches the keys again for every field, which
    // costs more than making a string of each key.
    for (auto entry = json.constBegin(), end = json.constEnd(); entry != end; ++entry) {
        const QString key = entry.key();
        const QJsonValueConstRef value = entry.value();
        // read() converts between numbers and text: a notifyType of "16" becomes 16, and a numeric
        // from becomes its digits.
        if (key == "cmd"_L1)
            read(value, model->cmd);
        else if (key == "from"_L1)
            read(value, model->from);
        else if (key == "to"_L1)
            read(value, model->to);
        else if (key == "target"_L1)
            read(value, model->target);
        else if (key == "clientID"_L1)
            read(value, model->clientID);
        else if (key == "groupId"_L1)
            read(value, model->groupId);
        else if (key == "notifyType"_L1)
            read(value, model->notifyType);
        else if (key == "isServerSend"_L1)
            read(value, model->isServerSend);
        else if (key == "extras"_L1) {
            // Extras of another kind, such as a text, leave the empty object in place.
            if (auto extras = QVModelJson::object(value))
                model->extras = std::move(*extras);
        } else if (key == "code"_L1)
            read(value, model->code);
        else if (key == "msg"_L1)
            read(value, model->msg);
    }
    return model;
}
