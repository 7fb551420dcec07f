/*
 * Joins document, view and settings sheet into one document type. The sheet is handed to each new
 * document as a callback, so CLocoDoc can run it without depending on a dialog class.
 */
#include "loco/LocoDocTemplate.h"

#include "docview/CDocTemplate.h"
#include "loco/CDlgLocoOptionSheet.h"
#include "loco/CLocoView.h"
#include "locodoc/CLocoDoc.h"
#include "resources/MenuIds.h"

std::unique_ptr<CDocTemplate> MakeLocoDocTemplate()
{
    return CDocTemplate::Make<CLocoDoc>(
        IdrLoco,
        [](CDocTemplate *docTemplate) {
            auto document = std::make_unique<CLocoDoc>(docTemplate);
            document->SetSettingsEditor([](CLocoData &data, QWidget *parent, const QString &path) {
                return CDlgLocoOptionSheet::Edit(data, parent, path);
            });
            return document;
        },
        [](CLocoDoc *document) { return new CLocoView(document); });
}
