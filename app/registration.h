#pragma once

namespace Millrace {
/// Registers every component and asset type of the engine and the game.
void RegisterAllTypes();
}  // namespace Millrace
