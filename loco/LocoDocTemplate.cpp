#include "loco/LocoDocTemplate.h"

#include "docview/CDocTemplate.h"
#include "loco/CLocoView.h"
#include "locodoc/CLocoDoc.h"
#include "resources/MenuIds.h"

std::unique_ptr<CDocTemplate> MakeLocoDocTemplate()
{
    return std::make_unique<CDocTemplate>(
        IdrLoco, [](CDocTemplate *docTemplate) { return std::make_unique<CLocoDoc>(docTemplate); },
        [](CDocument *document) { return new CLocoView(static_cast<CLocoDoc *>(document)); });
}
