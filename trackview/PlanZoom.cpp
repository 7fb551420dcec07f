/*
 * Works out zoom steps and keeps a list of zooms by plan path in the settings. Remember reads the
 * list, moves or drops the plan's entry and writes everything back, while Remembered only searches
 * it. Both go through Read, so stored values come back bounded and limited in number.
 */
#include "trackview/PlanZoom.h"

#include <QSettings>
#include <algorithm>
#include <array>
#include <vector>

namespace PlanZoom {

namespace {

// Must stay ascending, from kMin to kMax: the step functions return the first match from either
// end.
constexpr std::array<int, 9> kSteps = {50, 75, 100, 125, 150, 200, 250, 300, 400};

const QString kGroup = QStringLiteral("PlanZoom");
const QString kPath = QStringLiteral("Path");
const QString kValue = QStringLiteral("Zoom");

struct Entry
{
    QString path;
    int zoom;
};

// The remembered zooms, most recent first; entries that are not a path with
// a whole number are left out, and no more are read than are kept.
std::vector<Entry> Read(QSettings &settings)
{
    std::vector<Entry> zooms;
    // beginReadArray also opens the array, so endArray must follow even when the count is 0.
    const int count = std::min(settings.beginReadArray(kGroup), kRememberedPlans);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        bool ok = false;
        const int zoom = settings.value(kValue).toInt(&ok);
        const QString path = settings.value(kPath).toString();
        if (ok && !path.isEmpty())
            zooms.push_back({path, Bounded(zoom)});
    }
    settings.endArray();
    return zooms;
}

} // namespace

int Bounded(int percent)
{
    return std::clamp(percent, kMin, kMax);
}

// Strictly larger, so a zoom between steps snaps to one: 110 gives 125, 125 gives 150, and 400
// stays 400.
int StepUp(int percent)
{
    for (int step : kSteps) {
        if (step > percent)
            return step;
    }
    return kMax;
}

// Searches from the top: 110 gives 100, 100 gives 75, and 50 stays 50.
int StepDown(int percent)
{
    for (auto it = kSteps.rbegin(); it != kSteps.rend(); ++it) {
        if (*it < percent)
            return *it;
    }
    return kMin;
}

int Remembered(QSettings &settings, const QString &path)
{
    for (const Entry &entry : Read(settings)) {
        if (entry.path == path)
            return entry.zoom;
    }
    return kDefault;
}

void Remember(QSettings &settings, const QString &path, int percent)
{
    std::vector<Entry> zooms = Read(settings);
    // Removing the old entry first keeps the path from appearing twice and lets its new zoom move
    // to the front.
    const bool known = std::erase_if(zooms, [&path](const Entry &e) { return e.path == path; }) > 0;
    // Nothing stored and nothing to store, so the settings are not rewritten.
    if (!known && percent == kDefault)
        return;
    if (percent != kDefault)
        zooms.insert(zooms.begin(), {path, percent});
    // A new plan in a full list makes 51 entries; the last one, remembered longest ago, drops out.
    if (zooms.size() > size_t(kRememberedPlans))
        zooms.resize(size_t(kRememberedPlans));
    // Clears the old array, as a shorter new one would leave surplus entries behind.
    settings.remove(kGroup);
    settings.beginWriteArray(kGroup, int(zooms.size()));
    for (int i = 0; i < int(zooms.size()); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kPath, zooms[size_t(i)].path);
        settings.setValue(kValue, zooms[size_t(i)].zoom);
    }
    settings.endArray();
}

} // namespace PlanZoom
