#pragma once

// Command ids of the locomotive menu "&Lok" and its keys.
namespace LocoCmd {
constexpr int Properties = 32839;
constexpr int Start = 32840; // enabled, no behaviour yet
constexpr int Stop = 32841;  // enabled, no behaviour yet
constexpr int EmergencyStop = 32842;
constexpr int Direction = 32843;
constexpr int FunctionFirst = 32844; // F0; F8 is FunctionFirst + 8
} // namespace LocoCmd
