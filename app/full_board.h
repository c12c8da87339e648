#pragma once
// Filling the board the quick way, for measurements: a wheel bought with money given for it,
// through the same purchase path as the Wheel button.

namespace Millrace {

/// Pillars of the board that hold neither a wheel nor a wedge.
int FreePillars();
/// Gives the bank the next wheel's cost and buys it; false when there is no upgrade registry or
/// bank yet, the wheel is at its level cap or the purchase was refused.
bool BuyGivenWheel();

}  // namespace Millrace
