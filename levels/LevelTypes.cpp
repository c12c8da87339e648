/*
 * Registers the level assets and components under fixed string names, assets through Asset and
 * components through Component. The function sits at global scope, so a using directive inside it
 * brings in the main namespace without affecting the rest of the file.
 */
#include "levels/LevelTypes.h"

#include "engine/object/type_registry.h"
#include "levels/Chunk.h"
#include "levels/LevelDataLocal.h"
#include "levels/LevelOrderManager.h"
#include "levels/LevelStageOverrider.h"
#include "levels/ModelSwapper.h"
#include "levels/MultiSceneListData.h"
#include "levels/ScenarioManager.h"
#include "levels/SceneHandler.h"
#include "levels/SceneRoot.h"
#include "levels/SceneRootHierarchy.h"
#include "levels/SimplePaletteManager.h"
#include "levels/SimpleSceneListData.h"
#include "levels/StageDifficultyData.h"

void RegisterLevelTypes(Engine::TypeRegistry& r) {
  using namespace TQGameplay;
  r.Asset<StageDifficultyData>("StageDifficultyData");
  r.Asset<SimpleSceneListData>("SimpleSceneListData");
  r.Asset<MultiSceneListData>("MultiSceneListData");
  r.Asset<SimplePaletteScriptable>("SimplePaletteScriptable");
  r.Component<LevelDataLocal>("LevelDataLocal");
  r.Component<LevelOrderManager>("LevelOrderManager");
  r.Component<LevelStageOverrider>("LevelStageOverrider");
  r.Component<SceneHandler>("SceneHandler");
  r.Component<SceneRoot>("SceneRoot");
  r.Component<SceneRootHierarchy>("SceneRootHierarchy");
  r.Component<SimplePaletteManager>("SimplePaletteManager");
  r.Component<ModelSwapper>("ModelSwapper");
  // The last two types live in TQGameplayDeprecated, which the using directive does not cover, so
  // they are qualified in full. Their registered names leave the namespace out, so they share one
  // set of plain names with the types above.
  r.Component<TQGameplayDeprecated::Chunk>("Chunk");
  r.Component<TQGameplayDeprecated::ScenarioManager>("ScenarioManager");
}
