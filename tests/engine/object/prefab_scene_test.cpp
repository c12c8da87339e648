/*
 * Checks that prefabs, scriptable assets and scenes read from JSON become objects with the right
 * field values, and that bad files are reported by file and field. Each type lists its fields in
 * Reflect and is registered under the name that the "type" entries in the files use, which has to
 * happen before anything is loaded. Most tests read the asset folder at TEST_ASSET_DIR; the reload
 * test writes its own files to a scratch folder and moves the asset root there. Scene changes take
 * effect at a frame boundary, so those tests call Step before looking at the result.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/object/type_registry.h"
#include "engine/scene/prefab.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/engine_fixture.h"
#include "engine/base/asset_root.h"
#include "tests/support/scratch_dir.h"

#include <fstream>

using namespace Engine;

namespace {

class Tuning : public ScriptableAsset {
 public:
  int m_count = 0;
  std::vector<std::string> m_names;
  // The strings are the keys looked for in the JSON, so renaming one means changing the files too.
  static void Reflect(TypeBuilder<Tuning>& t) { t.Field("m_count", &Tuning::m_count).Field("m_names", &Tuning::m_names); }
};

// Has one field of each kind the reader must handle: references to an object and a component,
// plain values, a list and a shared asset.
class Linker : public Behaviour {
 public:
  Ref<GameObject> m_other;
  Ref<Transform> m_self;
  float m_speed = 0;
  Color m_tint;
  std::vector<Vector3> m_offsets;
  std::shared_ptr<Tuning> m_config;
  bool awokeWithFields = false;
  // m_speed starts at 0, so a non-zero value here proves that the file's fields were filled in
  // before Awake.
  void Awake() override { awokeWithFields = m_speed != 0; }
  static void Reflect(TypeBuilder<Linker>& t) {
    t.Field("m_other", &Linker::m_other).Field("m_self", &Linker::m_self).Field("m_speed", &Linker::m_speed);
    t.Field("m_tint", &Linker::m_tint).Field("m_offsets", &Linker::m_offsets).Field("m_config", &Linker::m_config);
  }
};

// A global, because the entry has to outlast the Keeper that writes it.
std::vector<std::string> g_events;
class Keeper : public Behaviour {
 public:
  // Marks itself while the scene is being loaded, so it is already protected when a later single
  // load clears the scenes.
  void Awake() override { SceneManager::DontDestroyOnLoad(gameObject()); }
  void OnDestroy() override { g_events.push_back("keeper destroyed"); }
};

class PrefabSceneTest : public MillraceTest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    TypeRegistry::Get().Asset<Tuning>("Tuning");
    TypeRegistry::Get().Component<Linker>("Linker");
    TypeRegistry::Get().Component<Keeper>("Keeper");
    // Set again for each test, since the reload test points the root elsewhere.
    SetAssetRoot(TEST_ASSET_DIR);
    g_events.clear();
  }
};

TEST_F(PrefabSceneTest, InstancesAreFreshCopiesWithInternalReferences) {
  auto prefab = Resources::Load<Prefab>("Prefabs/Pair");
  ASSERT_TRUE(prefab);
  GameObject* a = Instantiate(prefab);
  GameObject* b = Instantiate(prefab);
  ASSERT_TRUE(a && b);
  auto* la = a->GetComponent<Linker>();
  auto* lb = b->GetComponent<Linker>();
  EXPECT_TRUE(la->awokeWithFields) << "fields are read before Awake";
  // The reference inside the template is resolved anew for each copy, so each one points to its
  // own child.
  EXPECT_EQ(la->m_other.get(), a->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(lb->m_other.get(), b->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(la->m_self.get(), a->transform());
  EXPECT_EQ(a->layer(), 12);
  EXPECT_FLOAT_EQ(la->m_speed, 2.5f);
  // The file's alpha is a byte: 128 / 255 is about 0.502.
  EXPECT_NEAR(la->m_tint.a, 128.0f / 255.0f, 1e-6);
  ASSERT_EQ(la->m_offsets.size(), 2u);
  EXPECT_TRUE(la->m_offsets[1] == Vector3(4, 5, 6));
  ASSERT_TRUE(la->m_config);
  EXPECT_EQ(la->m_config, lb->m_config) << "assets are shared, objects are not";
  EXPECT_EQ(la->m_config->m_names, (std::vector<std::string>{"a", "b"}));
  Transform* child = a->transform()->GetChild(0);
  EXPECT_TRUE(child->position() == Vector3(0, 1, 0));
  // Changes one copy to show that the other does not share its fields.
  la->m_speed = 100;
  EXPECT_FLOAT_EQ(lb->m_speed, 2.5f);
}

TEST_F(PrefabSceneTest, MalformedTemplatesFailWithFileObjectAndField) {
  struct Case {
    const char* path;
    // Each of these must appear somewhere in the captured log; their order is not checked.
    std::vector<std::string> mentions;
  };
  std::vector<Case> cases = {
      {"Prefabs/BadField", {"BadField.json", "Broken", "m_speed", "expected a number"}},
      {"Prefabs/BadRef", {"BadRef.json", "Dangling", "m_other", "nowhere"}},
      {"Prefabs/NotJson", {"NotJson.json", "not valid JSON"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string captured;
    Log::SetCapture(&captured);
    auto prefab = Resources::Load<Prefab>(c.path);
    // A fault may show up on loading or only on instantiating, so both run under the capture and
    // either may give null.
    GameObject* go = prefab ? Instantiate(prefab) : nullptr;
    // Ends the capture before the local string goes out of scope.
    Log::SetCapture(nullptr);
    EXPECT_EQ(go, nullptr);
    for (const auto& m : c.mentions) EXPECT_NE(captured.find(m), std::string::npos) << captured;
  }
  EXPECT_TRUE(World::Get().Objects().empty()) << "a failed instance leaves nothing behind";
}

TEST_F(PrefabSceneTest, ScenesLoadBetweenFramesSingleAndAdditive) {
  // Scenes are loaded by name below, so the index has to be read first.
  ASSERT_TRUE(SceneManager::LoadBuildIndex());
  std::vector<std::string> loaded;
  auto onLoaded = Delegate<void(Scene, LoadSceneMode)>::FromCallable(&loaded, [&](Scene s, LoadSceneMode) { loaded.push_back(s.name); });
  SceneManager::sceneLoaded += onLoaded;

  SceneManager::LoadScene("First");
  EXPECT_TRUE(loaded.empty()) << "nothing happens until the frame boundary";
  Step();
  EXPECT_EQ(loaded, (std::vector<std::string>{"First"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
  GameObject* inst = World::Get().Find("PairInstance");
  ASSERT_NE(inst, nullptr);
  EXPECT_FLOAT_EQ(inst->GetComponent<Linker>()->m_speed, 9.0f) << "override applied";
  EXPECT_TRUE(inst->transform()->position() == Vector3(5, 0, 0));

  auto op = SceneManager::LoadSceneAsync("Second", LoadSceneMode::Additive);
  bool completed = false;
  // Registered before the Step, because the load completes within that frame.
  op->OnCompleted([&](AsyncOperation&) { completed = true; });
  Step();
  EXPECT_TRUE(completed);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "First") << "additive loads keep the active scene";

  SceneManager::UnloadSceneAsync("Second");
  Step();
  EXPECT_EQ(World::Get().Find("Second-Thing"), nullptr);

  SceneManager::LoadScene("Second");
  Step();
  EXPECT_EQ(World::Get().Find("PairInstance"), nullptr) << "single load replaces the scenes";
  EXPECT_NE(World::Get().Find("Keeper"), nullptr) << "objects marked to survive stay";
  // The Keeper from First lived through the single load without OnDestroy being called.
  EXPECT_TRUE(g_events.empty());
  // sceneLoaded is static and the delegate refers to a local vector, so leaving it attached would
  // let later loads write to a dead object.
  SceneManager::sceneLoaded -= onLoaded;
}

TEST_F(PrefabSceneTest, UnknownSceneIsAnErrorNotACrash) {
  ASSERT_TRUE(SceneManager::LoadBuildIndex());
  auto op = SceneManager::LoadSceneAsync("Nope");
  // No Step is needed: an unknown name fails at once, and a failed operation also counts as done.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
}

class Bounded : public ScriptableAsset {
 public:
  int m_count = 0;
  std::vector<int> m_indices;
  std::vector<std::string> m_levels;
  static void Reflect(TypeBuilder<Bounded>& t) {
    // Within applies to the field named just before it and includes both ends. On a list it holds
    // for each element, not for the length.
    t.Field("m_count", &Bounded::m_count).Within(0, 64).Field("m_indices", &Bounded::m_indices).Within(0, 9);
    t.Field("m_levels", &Bounded::m_levels).Length(1, 3);
  }
};

TEST_F(PrefabSceneTest, CountsAndIndicesOutsideTheirBoundsAreRefusedWithTheFileAndField) {
  TypeRegistry::Get().Asset<Bounded>("Bounded");
  auto read = [](const std::string& fields) {
    // The opening text already ends in a comma, so fields must hold at least one entry for the
    // JSON to parse.
    return Resources::ReadScriptable(Json::parse(R"({"type": "Bounded", )" + fields + "}"), "Resources/Bounded.json");
  };
  // 64, 0 and 9 lie exactly on the limits and a single level is the shortest list, so this shows
  // the bounds are inclusive.
  auto good = std::dynamic_pointer_cast<Bounded>(read(R"("m_count": 64, "m_indices": [0, 9], "m_levels": ["a"])"));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->m_count, 64);
  struct Case {
    const char* fields;
    const char* mentions;
  };
  // For a list the message also gives the position of the bad element: in [1, 99] it is [1], the
  // second entry.
  for (const Case& c : {Case{R"("m_count": 2000000000)", "Resources/Bounded.json: Bounded: field 'm_count': 2000000000 is out of range (0 to 64)"},
                        Case{R"("m_count": -1)", "field 'm_count': -1 is out of range"},
                        Case{R"("m_indices": [1, 99])", "field 'm_indices': [1]: 99 is out of range (0 to 9)"},
                        Case{R"("m_indices": [-1])", "field 'm_indices': [0]: -1 is out of range"},
                        Case{R"("m_levels": [])", "field 'm_levels': the list is empty (1 to 3 are needed)"},
                        Case{R"("m_levels": ["a", "b", "c", "d"])", "field 'm_levels': a list of 4 entries (1 to 3 are needed)"}}) {
    try {
      read(c.fields);
      // Reached only when the read did not throw.
      ADD_FAILURE() << "accepted: " << c.fields;
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

// Reading a loaded asset again updates it where it is held, or, for a file that does not read,
// leaves it as it was and says what is wrong with the file and the field.
TEST_F(PrefabSceneTest, AReloadUpdatesTheLoadedAssetInPlaceOrKeepsItWhenTheFileIsMalformed) {
  MillraceTest::ScratchFolder assets("resources-reload");
  std::filesystem::create_directories(assets / "Resources/Prefabs");
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // anything reads it.
  auto write = [&](const std::string& file, const std::string& text) { std::ofstream(assets / file) << text; };
  write("Resources/Tuning.json", R"({"type": "Tuning", "m_count": 3})");
  write("Resources/Prefabs/Holder.json",
        R"({"type": "Prefab", "root": {"name": "Holder", "components": [{"type": "Linker", "m_speed": 1}]}})");
  SetAssetRoot(assets.Path());
  auto tuning = Resources::Load<Tuning>("Tuning");
  auto holder = Resources::Load<Prefab>("Prefabs/Holder");
  ASSERT_TRUE(tuning && holder);

  write("Resources/Tuning.json", R"({"type": "Tuning", "m_count": 7, "m_names": ["x"]})");
  write("Resources/Prefabs/Holder.json",
        R"({"type": "Prefab", "root": {"name": "Holder", "components": [{"type": "Linker", "m_speed": 4}]}})");
  // An empty string means success; otherwise the return value is the error message.
  EXPECT_EQ(Resources::Reload("Tuning"), "");
  EXPECT_EQ(Resources::Reload("Prefabs/Holder"), "");
  EXPECT_EQ(tuning->m_count, 7) << "the held asset itself has the new values";
  EXPECT_EQ(tuning->m_names, (std::vector<std::string>{"x"}));
  // Compares pointers: the reload filled the existing object and did not put a new one in its
  // place.
  EXPECT_EQ(Resources::Load<Tuning>("Tuning"), tuning);
  GameObject* copy = Instantiate(holder);
  ASSERT_TRUE(copy);
  EXPECT_FLOAT_EQ(copy->GetComponent<Linker>()->m_speed, 4.0f) << "copies follow the template read again";

  const struct {
    const char* file;
    const char* path;
    const char* text;
    const char* named;  // what the message must name besides the file
  } broken[] = {
      {"Resources/Tuning.json", "Tuning", R"({"type": "Tuning", "m_count": "many"})", "field 'm_count'"},
      {"Resources/Tuning.json", "Tuning", R"({"type": "Tuning", "m_count": 9,)", "not valid JSON"},
      {"Resources/Prefabs/Holder.json", "Prefabs/Holder",
       R"({"type": "Prefab", "root": {"name": "Holder", "components": [{"type": "Linker", "m_speed": "fast"}]}})", "m_speed"},
  };
  for (const auto& c : broken) {
    SCOPED_TRACE(c.text);
    write(c.file, c.text);
    const std::string error = Resources::Reload(c.path);
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  // Still 7, not the 9 from the file that breaks off after m_count: nothing of a failed read is
  // applied.
  EXPECT_EQ(tuning->m_count, 7) << "a malformed file keeps the loaded values";
  GameObject* kept = Instantiate(holder);
  ASSERT_TRUE(kept);
  EXPECT_FLOAT_EQ(kept->GetComponent<Linker>()->m_speed, 4.0f);
  // Reloading something never loaded is no error, even though no such file was written.
  EXPECT_EQ(Resources::Reload("NotLoaded"), "") << "an asset not loaded yet loads fresh when first asked for";
}

}  // namespace
