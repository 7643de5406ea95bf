#pragma once
// Delphi's Round, Trunc and Frac over the extended type of times.
#include "DelphiTypes.h"

// Nearest whole number, ties to even (the default rounding mode); NaN gives 0 and values beyond
// the Int64 range give its nearest end.
Int64 DelphiRound(Extended value);
// Toward zero; NaN gives 0 and values beyond the Int64 range give its nearest end.
Int64 DelphiTrunc(Extended value);
// The fractional part, with the sign of the value: value - Int(value).
Extended DelphiFrac(Extended value);
