#pragma once

#include <QByteArray>

class CTrackPlan;

class QIODevice;

// The XML export of a plan, as Windows-1252 bytes with CR LF line ends,
// written to the device in slices. Returns whether every byte was written.
bool WriteTrackPlanXml(const CTrackPlan &plan, QIODevice &device);
// The same export as one array.
QByteArray TrackPlanToXml(const CTrackPlan &plan);
