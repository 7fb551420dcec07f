#pragma once

#include <QJsonObject>

class CJsonStream;
class CTrackPlan;
struct CLocoData;

// The content of a file as JSON with the data model's field names. A plan
// is streamed (it can be large); its members and each tile's fields come in
// the order of their names, as in a QJsonObject.
void WritePlanJson(const CTrackPlan &plan, CJsonStream &out);
QJsonObject LocoToJson(const CLocoData &loco);
