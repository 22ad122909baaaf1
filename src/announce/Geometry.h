// Where the win dialog's controls stand, in twips as they were designed
// (1/1440 inch from the top-left corner of the client area). Every pixel
// value of the dialog comes from this table through TwipsToPixels.
#pragma once

#include "forms/FormUnits.h"

namespace announce {

namespace layout {

inline constexpr int ClientWidth = 2775;
inline constexpr int ClientHeight = 2790;

inline constexpr forms::TwipsRect Command1{720, 2040, 1335, 495};
inline constexpr forms::TwipsRect Label2{720, 1200, 1335, 615};
inline constexpr forms::TwipsRect Label1{0, 240, 2775, 735};

}  // namespace layout
}  // namespace announce
