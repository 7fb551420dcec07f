/*
 * Gives the plan window's commands their fixed numbers, which must agree with the menu,
 * accelerator and toolbar resources that send them.
 */
#pragma once

// Command ids of a track plan window (menu 102, accelerators 102, toolbars
// 120 and 121).
enum TrackCommand : int
{
    IdModeTrackEditor = 32785,
    IdModeDigitalEditor = 32786,
    IdModeRoutes = 32787,
    IdModeBlocks = 32788,
    IdModeOperation = 32789,

    // The tool ids are not contiguous: the mode ids lie between IdToolStraight and IdToolCrossing,
    // so a range test over the tools would catch other commands too.
    IdToolStraight = 32771,
    IdToolCurve = 32772,
    IdToolTurnout = 32773,
    IdTool3WayTurnout = 32774,
    IdToolEmpty = 32775,
    IdToolEnd = 32783,
    IdToolSignal = 32835,
    IdToolCrossing = 32853,

    IdDelete = 32777,
    IdPlanSize = 32804,
    IdInsertColumnLeft = 32818,
    IdInsertColumnRight = 32819,
    IdInsertRowBelow = 32822,
    IdInsertRowAbove = 32823,
    IdDeleteColumn = 32829,
    IdDeleteRow = 32830,

    IdCheckNumbers = 32814,
    IdLinkTurnouts = 32825,
    IdUnlinkTurnouts = 32826,
    IdShowLinks = 32827,
    IdSwitchTurnout = 32831,
    IdCreateFeedbackBlock = 32832,
    IdShowFeedbackBlocks = 32833,
    IdProperties = 32834,

    IdFileSaveAs = 57604,
    IdFilePrint = 57607,
    IdFilePrintPreview = 57609,
};
