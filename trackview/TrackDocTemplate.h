#pragma once

#include <memory>

class CDocTemplate;

// The document type of track plans (IdrTrackPlan): CTrackDoc shown in a
// CTrackView.
std::unique_ptr<CDocTemplate> MakeTrackDocTemplate();
