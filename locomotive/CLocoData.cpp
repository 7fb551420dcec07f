/*
 * Sets the name alone; every other field starts as its declaration says.
 */
#include "locomotive/CLocoData.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"

CLocoData::CLocoData()
    : m_strName(ResString(IdsNewLocoName))
{}
