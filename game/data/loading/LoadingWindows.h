#pragma once
// What the player sees while a loading layer works: the star effect behind the black kinds, the popping
// "Loading..." letters and the download window with its phase text, gauges, counts and stop button. The
// loading layer's screen members are defined in LoadingWindows.cpp; the tags let them find their parts.

namespace zr {

/// The loading layer itself.
inline constexpr int kTagLoadingLayer = 12001;
/// The file-count gauge inside the download window.
inline constexpr int kTagDLTotalGauge = 12002;
/// The per-file gauge inside the download window.
inline constexpr int kTagDLFileGauge = 12003;
/// The download window.
inline constexpr int kTagDLWindow = 12004;
/// The phase text inside the download window.
inline constexpr int kTagDLText = 12005;
/// The file-count label inside the download window.
inline constexpr int kTagDLTotalLabel = 12006;
/// The percentage label inside the download window.
inline constexpr int kTagDLFileLabel = 12007;
/// The tag every gauge is created with before it is retagged.
inline constexpr int kTagGaugeDefault = 17001;

}  // namespace zr
