// Rounding by the rule of ABNT NBR 5891: below half rounds down, above half
// up, exactly half to the even last kept digit.
#pragma once

namespace platform {

// `value` rounded to `digits` decimal places (0 to 15; negative rounds to
// tens, hundreds...). Differences under 0.00001 of a unit in the first
// discarded place count as exactly half, so binary noise such as
// 2.675 -> 2.67499999 still rounds as a true half.
double RoundABNT(double value, int digits);

}  // namespace platform
