/*
 * A new locomotive starts with the name held in string resource 180.
 */
#include "loco/CLocoData.h"

#include "resources/Strings.h"

CLocoData::CLocoData()
    : m_strName(ResString(180))
{}
