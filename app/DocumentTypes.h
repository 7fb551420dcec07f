#pragma once

class CDocManager;

// Registers the document types in their fixed order: track plans (102), then
// locomotives (179). That order is also the order in which server reports
// reach the views.
void RegisterDocumentTypes(CDocManager &manager);
