/*
 * Turns the JSON answer of the update check into a shared QVUpdaterModel. A missing, null or
 * unusable value leaves the field's default, so an absent updateType stays 0, neither forced (1)
 * nor web page only (3).
 */
#include "Corvalo/Models/QVUpdaterModel.h"

#include "Corvalo/Models/QVModelJson.h"

using namespace Qt::StringLiterals;
using QVModelJson::read;

std::shared_ptr<QVUpdaterModel> QVUpdaterModel::fromJson(const QJsonObject &json)
{
    auto m = std::make_shared<QVUpdaterModel>();
    read(json, "appPlatform"_L1, m->appPlatform);
    read(json, "spaceSize"_L1, m->spaceSize);
    read(json, "updateContent"_L1, m->updateContent);
    read(json, "updateSize"_L1, m->updateSize);
    read(json, "updateStateTime"_L1, m->updateStateTime);
    read(json, "updateType"_L1, m->updateType);
    read(json, "updateUrl"_L1, m->updateUrl);
    read(json, "url"_L1, m->url);
    read(json, "version"_L1, m->version);
    return m;
}
