// The bands the interface draws in, lowest first. A root canvas's sorting order puts it in one;
// what a band holds decides what may cover what:
//
//   screens < adverts laid out in a screen < panels and dialogues opened over a screen
//           < full-screen adverts < system dialogues < notices < the fader
//
// A piece opened over a screen (a UiRole "Dialogue" anywhere, or a "Panel" inside another piece)
// is lifted into kOverScreen even when it lives in its screen's canvas, so a screen's adverts
// never cover its questions. System dialogues (consent, the native alerts) take turns: of the
// canvases in their band only the one opened first is on screen; the others wait for it.
#pragma once

namespace engine::band {

inline constexpr int kScreens = 0;
inline constexpr int kScreenAdverts = 100;    // icon, banner, video panel, native panel
inline constexpr int kOverScreen = 200;       // store, settings, questions, pause, results
inline constexpr int kInterstitials = 300;    // adverts that take the whole screen
inline constexpr int kSystemDialogues = 400;  // one at a time
inline constexpr int kNotices = 450;          // short texts that take no input
inline constexpr int kFader = 500;            // covers everything while screens switch

}  // namespace engine::band
