// Where the main window's controls stand, in twips as they were designed
// (1/1440 inch from the top-left corner of the client area). Every pixel
// value of the window comes from this table through TwipsToPixels.
#pragma once

#include "forms/FormUnits.h"

namespace ui {

namespace layout {

inline constexpr int ClientWidth = 3495;
inline constexpr int ClientHeight = 5505;

inline constexpr forms::TwipsRect Text1{840, 4680, 1815, 630};
// The design size before the title is set; the label then fits its text and keeps its centre.
inline constexpr forms::TwipsRect Label5{1680, 0, 195, 375};
inline constexpr forms::TwipsRect Label4{360, 4320, 255, 255};
inline constexpr forms::TwipsRect Label3{120, 4320, 255, 255};
inline constexpr forms::TwipsRect Label2{600, 4320, 2895, 255};
inline constexpr forms::TwipsRect Label1{120, 480, 3255, 3615};

}  // namespace layout
}  // namespace ui
