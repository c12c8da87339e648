/*
 * Fills the engine's single type registry with the component and asset types of the engine, the
 * game and its tools. One registry reference is passed through a fixed sequence: engine groups
 * first, then core and start-up types, then economy, levels, audio, UI, board and gameplay kits,
 * with the developer tools last. Types that have no group function are added in place, under the
 * name given as a string. Run calls this once its platform and audio are up, before it loads a
 * sample or a scene.
 */
#include "app/registration.h"

#include "analytics/AnalyticsTypes.h"
#include "audio/AudioTypes.h"
#include "camera/CameraTypes.h"
#include "controls/ControlsTypes.h"
#include "core/CoreTypes.h"
#include "core/startup/Bootstrap.h"
#include "devtools/capture/CaptureTypes.h"
#include "devtools/debugdraw/DebugDrawTypes.h"
#include "economy/EconomyTypes.h"
#include "economy/ui/EconomyUiTypes.h"
#include "engine/anim_components/animator.h"
#include "engine/object/sprite.h"
#include "engine/object/type_registry.h"
#include "engine/physics_components/physics_components.h"
#include "engine/render/render_types.h"
#include "engine/rig/rig.h"
#include "engine/ui/ui_types.h"
#include "game/board/BoardTypes.h"
#include "game/board/Bubbles.h"
#include "game/board/GraphicsRaycast.h"
#include "kits/flocking/FlockingTypes.h"
#include "kits/ghosts/GhostTypes.h"
#include "kits/tournaments/TournamentTypes.h"
#include "game/cleaning/CleaningTypes.h"
#include "kits/patterns/PatternTypes.h"
#include "kits/splines/SplineTypes.h"
#include "levels/LevelTypes.h"
#include "motion/AnimatorHelper.h"
#include "ui/ScreenManager.h"
#include "ui/UserInterfaceTypes.h"

namespace Millrace {

void RegisterAllTypes() {
  Engine::TypeRegistry& r = Engine::TypeRegistry::Get();
  Engine::RegisterEngineObjectTypes(r);
  Engine::RegisterPhysicsTypes(r);
  Engine::RegisterRigTypes(r);
  Engine::RegisterAnimTypes(r);
  Engine::RegisterUiTypes(r);
  Engine::RegisterRenderTypes(r);
  TQCore::RegisterCoreTypes(r);
  TQCore::RegisterStartupTypes(r);
  // The string is the name the type is registered under, so renaming the class does not change it
  // by itself.
  r.Component<AnimatorHelper>("AnimatorHelper");
  RegisterEconomyTypes(r);
  RegisterLevelTypes(r);
  RegisterAudioTypes(r);
  RegisterAnalyticsTypes(r);
  // Keep this ahead of RegisterEconomyUiTypes, which relies on a base from this group.
  TQUserInterface::RegisterUserInterfaceTypes(r);
  r.Component<TQUserInterface::ScreenManager>("ScreenManager");
  RegisterEconomyUiTypes(r);  // its pop-up builds on the UI's pop-up base
  RegisterBoardTypes(r);
  RegisterCleaningTypes(r);
  RegisterStreamTypes(r);
  r.Component<GraphicsRaycastTest>("GraphicsRaycastTest");
  TQGameplay::RegisterGhostTypes(r);
  TQGameplay::RegisterTournamentTypes(r);
  TQGameplay::RegisterFlockingTypes(r);
  TQGameplay::RegisterSplineTypes(r);
  TQGameplay::RegisterPatternTypes(r);
  TQGameplay::RegisterCameraTypes(r);
  TQGameplay::RegisterControlsTypes(r);
  TQTools::RegisterDebugDrawTypes(r);
  TQTools::RegisterCaptureTypes(r);
}

}  // namespace Millrace
