#pragma once

// Icons and button pictures, all drawn by code.
enum IconId : int
{
    // 32 by 32 (ResIcon)
    IdiMainFrame = 101,
    IdiTrackPlan = 102,
    IdiLoco = 179,

    // Strips of 16 by 16 images (ResStripImage).
    IdbOverviewTabs = 119, // 0 a piece of track, 1 a steam locomotive

    // The accessory settings sheets (AccessoryIcon): an accessory in one
    // position, drawn like its tile.
    IdiTurnoutBranch = 172, // position 0
    IdiTurnoutStraight = 173,
    Idi3WayStraight = 174,
    Idi3WayLeft = 175,
    Idi3WayRight = 176,
    IdiSignalStop = 177,
    IdiSignalProceed = 178,

    // The throttle's 16 by 16 button pictures (LocoButtonImage).
    IdiLocoDirection = 182,     // green double arrow
    IdiLocoEmergencyStop = 185, // red "Stop" sign
    IdiLocoStart = 186,         // red disc
    IdiLocoStop = 187,          // green disc
    IdiLocoPowerOn = 196,       // red bolt
    IdiLocoPowerOff = 197,      // green bolt
};
