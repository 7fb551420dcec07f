#pragma once

#include <QByteArray>

class CTrackPlan;

// The XML export of a plan, as Windows-1252 bytes with CR LF line ends.
QByteArray TrackPlanToXml(const CTrackPlan &plan);
