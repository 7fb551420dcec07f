#pragma once

#include <QString>
#include <array>
#include <cstdint>

// Everything stored about one locomotive: decoder, throttle settings,
// functions F0..F28, picture and name. A plain value: the document owns one,
// the settings sheet edits a copy.
struct CLocoData
{
    // F0..F8: what the throttle window and the phones drive, and all a file
    // of version 3 or older holds (with a reserved value each).
    static constexpr int kFunctionCount = 9;
    // F0..F28: the captions and momentary flags kept, whatever m_nFunctions
    // says; F9 and above need the newer file version.
    static constexpr int kMaxFunctions = 29;
    // The longest texts the file takes: name and function captions, the
    // protocol code, the picture's path.
    static constexpr int kMaxNameLength = 255;
    static constexpr int kMaxProtocolLength = 16;
    static constexpr int kMaxPictureLength = 4096;

    CLocoData(); // the defaults of a new locomotive; the name comes from the string table

    int32_t m_nFunctions = 1;    // F0 .. F(m_nFunctions - 1) are usable
    int32_t m_nShownSteps = 0;   // steps the slider offers, also V_max on the wire; 0: decoder steps
    int32_t m_nDecoderSteps = 0; // 14, 27, 28 or 128 once a decoder was chosen
    int32_t m_nPictureMode = 1;  // 0 stretched, 1 own size (cut or centred)
    int32_t m_nAddress = 0;
    std::array<int32_t, kFunctionCount> m_nFunctionReserved{}; // carried through unchanged
    int32_t m_nSpeedFeedback = 0; // 0 reports move the slider, 1 reports show a selection band
    std::array<int32_t, kMaxFunctions> m_bMomentary{};
    std::array<QString, kMaxFunctions> m_strFunctionName;
    QString m_strProtocol;
    QString m_strPicture;
    QString m_strName;

    // The slider's extent: the shown steps, or the decoder's own when 0.
    int Scale() const { return m_nShownSteps != 0 ? m_nShownSteps : m_nDecoderSteps; }
    bool IsFunctionUsable(int n) const { return n >= 0 && n < kFunctionCount && n < m_nFunctions; }

    friend bool operator==(const CLocoData &, const CLocoData &) = default;
};
