#pragma once

#include <QString>

class QSettings;

// The zoom of plan windows: 50 to 400 percent, taken in steps by the keys
// and the wheel, and remembered for a plan's file in the settings (group
// "PlanZoom", the most recent kRememberedPlans plans).
namespace PlanZoom {

constexpr int kMin = 50;
constexpr int kMax = 400;
constexpr int kDefault = 100;
constexpr int kRememberedPlans = 50;

// Held to kMin..kMax.
int Bounded(int percent);
// The next larger and smaller of the steps 50, 75, 100, 125, 150, 200, 250,
// 300, 400.
int StepUp(int percent);
int StepDown(int percent);

// The zoom remembered for the plan's file; kDefault for none.
int Remembered(QSettings &settings, const QString &path);
// The default zoom is remembered by forgetting the plan.
void Remember(QSettings &settings, const QString &path, int percent);

} // namespace PlanZoom
