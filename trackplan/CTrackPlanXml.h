#pragma once

#include <QByteArray>

class CTrackPlan;

class QIODevice;

// The XML export of a plan, as ISO-8859-1 bytes (what Latin-1 lacks as
// numeric references) with CR LF line ends,
// written to the device in slices. Returns whether every byte was written.
bool WriteTrackPlanXml(const CTrackPlan &plan, QIODevice &device);
// The same export as one array.
QByteArray TrackPlanToXml(const CTrackPlan &plan);
