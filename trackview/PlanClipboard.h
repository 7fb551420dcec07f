#pragma once

class CTrackDoc;

// Cut, copy and paste of plan regions through the system clipboard: the
// region in its own format, and a line of text saying what it holds.
namespace PlanClipboard {

// The smallest rectangle of cells holding every selected tile.
void Copy(const CTrackDoc &doc);
void Cut(CTrackDoc &doc);
// The clipboard's region with its top-left cell at the most recently
// selected cell; refused with a message when the clipboard holds no region
// or it does not fit.
void Paste(CTrackDoc &doc);

} // namespace PlanClipboard
