#include "loco/LocoDocTemplate.h"

#include "app/CDocTemplate.h"
#include "loco/CLocoDoc.h"
#include "loco/CLocoView.h"
#include "resources/MenuIds.h"

std::unique_ptr<CDocTemplate> MakeLocoDocTemplate()
{
    return std::make_unique<CDocTemplate>(
        IdrLoco, [](CDocTemplate *docTemplate) { return std::make_unique<CLocoDoc>(docTemplate); },
        [](CDocument *document) { return new CLocoView(static_cast<CLocoDoc *>(document)); });
}
