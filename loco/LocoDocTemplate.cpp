#include "loco/LocoDocTemplate.h"

#include "app/CDocTemplate.h"
#include "loco/CLocoDoc.h"
#include "loco/CLocoView.h"
#include "resources/MenuIds.h"

std::unique_ptr<CDocTemplate> MakeLocoDocTemplate()
{
    return CDocTemplate::Make<CLocoDoc>(IdrLoco, [](CLocoDoc *document) { return new CLocoView(document); });
}
