#pragma once

// String table ids of the feedback block, link, duplicate-number and
// switch-by-number dialogs. Texts of a dialog's own controls are numbered
// after the dialog: dialog N uses N * 100 and up.
enum BlockLinkString : int
{
    IdsOk = 4190,
    IdsCancel = 4191,

    IdsNoDuplicates = 116,    // "Keine doppelten Decodernummern gefunden."
    IdsNumberInUse = 123,     // "Diese Nummer wird schon benutzt."
    IdsFeedbackCaption = 137, // "Rückmelder"

    IdsCheckCaption = 15600,
    IdsCheckIntro = 15601,
    IdsCheckSetNumber = 15602,
    IdsDone = 15603,         // "Fertig"
    IdsCheckGroup = 15604,   // "Decoder No. %d"
    IdsCheckTurnout = 15605, // "Weiche (%d,%d)"
    IdsCheck3Way = 15606,    // "3-Weg-Weiche (%d,%d)"
    IdsCheckSignal = 15607,  // "Signal (%d,%d)"

    IdsLinksCaption = 15900,
    IdsLinksDelete = 15901,
    IdsLinksDone = 15902, // "&Fertig"
    IdsLinkFirstTurnout = 15903,
    IdsLinkFirst3Way = 15904,
    IdsLinkFirstSignal = 15905,
    IdsLinkSecondTurnout = 15906,
    IdsLinkSecond3Way = 15907,
    IdsLinkSecondSignal = 15908,
    IdsLinkUnknown = 15909,

    IdsSwitchCaption = 16100,
    IdsSwitchIntro = 16101,
    IdsSwitchThreeWay = 16102,
    IdsSwitchLabel = 16103,

    IdsFeedbackPage1 = 12700, // "Nummer/Name"
    IdsFeedbackNumberCaption = 16300,
    IdsFeedbackIntro = 16301,
    IdsFeedbackNumber = 16302,
    IdsFeedback16 = 16303,
    IdsFeedback16Text = 16304,
    IdsFeedbackModule = 16305, // "Rückmelder:"
    IdsFeedbackInput = 16306,  // "Eingang:"
    IdsFeedback8 = 16307,
    IdsFeedback8Text = 16308,
    IdsFeedbackNameNote = 16309,
    IdsFeedbackName = 16310,

    IdsEdit = 16401,          // "&Bearbeiten"
    IdsDelete = 16402,        // "&Löschen"
    IdsFeedbackEntry = 16404, // "Rückmelder No. %d"

    IdsFeedbackPage2 = 16500, // "Gleise"
    IdsAdd = 16501,           // "Hinzufügen"
    IdsTileEntry = 16502,     // "Gleis x=%d, y=%d"

    IdsAddTrackCaption = 16600,
    IdsAddTrackIntro = 16601,
    IdsAddTrackX = 16602,
    IdsAddTrackY = 16603,
};
