#pragma once

#include <QJsonObject>

class CTrackPlan;
struct CLocoData;

// The content of a file as JSON with the data model's field names.
QJsonObject PlanToJson(const CTrackPlan &plan);
QJsonObject LocoToJson(const CLocoData &loco);
