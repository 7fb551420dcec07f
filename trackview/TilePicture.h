#pragma once

#include "resources/CTilePictures.h"

class CTrackElement;

// The picture an element shows: its strip (StripNone for the empty tile)
// and the image index within it.
struct TilePicture
{
    int strip = StripNone;
    int index = 0;
};
TilePicture PictureOf(const CTrackElement &element);
