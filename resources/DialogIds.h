#pragma once

// Dialogs, property pages and forms. Their texts are kept in the string
// table under DialogTextId(dialog, control): the caption (or a page's tab)
// under control 0, a control's text under its id, a list's items as the
// lines of its control's text. Texts without a control of their own (static
// texts) take numbers from 9001 up, entry formats from 9101 up.
enum DialogId : int
{
    IddNewPlan = 118,
    IddPlanSize = 153,

    // Options sheet
    IddOptionsServer = 160,
    IddOptionsTrackPlan = 125,
    IddOptionsGeneral = 162,
    IddOptionsPhones = 184,

    // Turnout, three-way turnout and signal sheets
    IddTurnoutDigital = 148,
    IddTurnoutStartup = 169,
    IddTurnoutTest = 150,
    Idd3WayDigital = 151,
    Idd3WayStartup = 171,
    Idd3WayTest = 152,
    IddSignalDigital = 167,
    IddSignalStartup = 170,
    IddSignalTest = 168,
    IddFeedbackContact = 183, // the contact page of all three sheets

    // Feedback blocks, links, duplicate check, switching by number
    IddFeedbackNumber = 163,
    IddFeedbackNameNumber = 127, // the block sheet's first page
    IddFeedbackList = 164,
    IddFeedbackTiles = 165,
    IddAddTrack = 166,
    IddCheckNumbers = 156,
    IddLinks = 159,
    IddSwitchTurnout = 161,

    // Locomotives
    IddThrottle = 180,
    IddLocoDecoder = 136,
    IddLocoFunctions = 137,
    IddLocoPicture = 181,
    IddLocoOther = 182,
};

constexpr int DialogTextId(int dialog, int control)
{
    return dialog * 10000 + control;
}
