#pragma once

// String table ids of the feedback block, link, duplicate-number and
// switch-by-number dialogs. As for every dialog, a control's text is kept
// under dialog x 10000 + control (ResDialogText), the caption under control
// 0; texts without a control of their own (static texts, entry formats)
// take numbers from 9001 up.
constexpr int DialogTextId(int dialog, int control)
{
    return dialog * 10000 + control;
}

enum BlockLinkString : int
{
    IdsOk = 4190,
    IdsCancel = 4191,

    IdsNoDuplicates = 116,    // "Keine doppelten Decodernummern gefunden."
    IdsNumberInUse = 123,     // "Diese Nummer wird schon benutzt."
    IdsFeedbackCaption = 137, // "Rückmelder", the block sheet

    // Dialog 156, the duplicate check.
    IdsCheckCaption = DialogTextId(156, 0),
    IdsCheckDone = DialogTextId(156, 1),
    IdsCheckSetNumber = DialogTextId(156, 1049),
    IdsCheckIntro = DialogTextId(156, 9001),
    IdsCheckGroup = DialogTextId(156, 9101),   // "Decoder No. %d"
    IdsCheckTurnout = DialogTextId(156, 9102), // "Weiche (%d,%d)"
    IdsCheck3Way = DialogTextId(156, 9103),
    IdsCheckSignal = DialogTextId(156, 9104),

    // Dialog 159, the links.
    IdsLinksCaption = DialogTextId(159, 0),
    IdsLinksDone = DialogTextId(159, 1),
    IdsLinksDelete = DialogTextId(159, 1052),
    IdsLinkFirstTurnout = DialogTextId(159, 9101), // "%d. Verknüpfung - Weiche %d mit "
    IdsLinkFirst3Way = DialogTextId(159, 9102),
    IdsLinkFirstSignal = DialogTextId(159, 9103),
    IdsLinkSecondTurnout = DialogTextId(159, 9104), // "Weiche %d"
    IdsLinkSecond3Way = DialogTextId(159, 9105),
    IdsLinkSecondSignal = DialogTextId(159, 9106),
    IdsLinkUnknown = DialogTextId(159, 9107),

    // Dialog 161, switching by number.
    IdsSwitchCaption = DialogTextId(161, 0),
    IdsSwitchIntro = DialogTextId(161, 9001),
    IdsSwitchThreeWay = DialogTextId(161, 9002),
    IdsSwitchLabel = DialogTextId(161, 9003),

    // Dialog 163, a new block's number; page 127 has the same controls.
    IdsFeedbackNumberCaption = DialogTextId(163, 0),
    IdsFeedbackIntro = DialogTextId(163, 9001),
    IdsFeedbackNumber = DialogTextId(163, 9002), // "&Nummer:"
    IdsFeedback16 = DialogTextId(163, 9003),
    IdsFeedback16Text = DialogTextId(163, 9004),
    IdsFeedbackModule = DialogTextId(163, 9005), // "Rückmelder:"
    IdsFeedbackInput = DialogTextId(163, 9006),  // "Eingang:"
    IdsFeedback8 = DialogTextId(163, 9007),
    IdsFeedback8Text = DialogTextId(163, 9008),
    IdsFeedbackNameNote = DialogTextId(163, 9009),
    IdsFeedbackName = DialogTextId(163, 9010), // "Name:"
    IdsFeedbackPage1 = DialogTextId(127, 0),   // "Nummer/Name"

    // Dialog 164, the list of blocks.
    IdsListCaption = DialogTextId(164, 0),
    IdsListDone = DialogTextId(164, 1),
    IdsListEdit = DialogTextId(164, 1049),
    IdsListDelete = DialogTextId(164, 1052),
    IdsListEntry = DialogTextId(164, 9101), // "Rückmelder No. %d"

    // Page 165, the block's tiles.
    IdsFeedbackPage2 = DialogTextId(165, 0), // "Gleise"
    IdsTilesDelete = DialogTextId(165, 1052),
    IdsTilesAdd = DialogTextId(165, 1084),
    IdsTileEntry = DialogTextId(165, 9101), // "Gleis x=%d, y=%d"

    // Dialog 166, a tile by its coordinates.
    IdsAddTrackCaption = DialogTextId(166, 0),
    IdsAddTrackIntro = DialogTextId(166, 9001),
    IdsAddTrackX = DialogTextId(166, 9002),
    IdsAddTrackY = DialogTextId(166, 9003),
};
