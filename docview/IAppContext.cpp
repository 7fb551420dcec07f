/*
 * Reads settings through Store(), so a context supplies only the store.
 */
#include "docview/IAppContext.h"

#include "settings/CSettingsStore.h"

const CAppSettings &IAppContext::Settings() const
{
    return Store().Values();
}
