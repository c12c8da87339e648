#pragma once
// Scenes: the files listed in the build index (assets/scenes/build_index.json, an array of
// paths below assets/ without ".json", in build order). Loading and unloading are queued
// and happen between frames; sceneLoaded fires once the scene's objects are awake.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/object/world.h"

namespace Engine {

enum class LoadSceneMode { Single, Additive };

struct Scene {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool isLoaded = false;

  bool IsValid() const { return handle != 0; }
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }
  friend bool operator==(const Scene& a, const Scene& b) { return a.handle == b.handle; }
};

/// A queued load or unload; completion callbacks run when it is done (at once if it already is).
class AsyncOperation {
 public:
  bool isDone() const { return m_done; }
  float progress() const { return m_done ? 1.0f : 0.0f; }
  void OnCompleted(std::function<void(AsyncOperation&)> cb);
  Scene scene() const { return m_scene; }
  bool failed() const { return m_failed; }

 private:
  friend class SceneManager;
  void Complete(Scene s, bool failed);
  bool m_done = false;
  bool m_failed = false;
  Scene m_scene;
  std::vector<std::function<void(AsyncOperation&)>> m_callbacks;
};

class SceneManager {
 public:
  static constexpr int DONT_DESTROY_ON_LOAD = -1;

  /// Reads assets/scenes/build_index.json; false (and a log line) when it is missing or bad.
  static bool LoadBuildIndex();
  static void SetBuildIndex(std::vector<std::string> scenePaths);
  static int sceneCountInBuildSettings();
  static std::string GetScenePathByBuildIndex(int index);
  static int GetBuildIndexByName(const std::string& nameOrPath);

  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  /// Queues a single load of a scene made in code: `build` makes its objects. A build that throws
  /// is reported and counted in failedLoads() like a scene file that cannot be read.
  static std::shared_ptr<AsyncOperation> BuildSceneAsync(const std::string& name, std::function<void()> build);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

  static Scene GetActiveScene();
  static bool SetActiveScene(const Scene& scene);
  static int sceneCount();
  static Scene GetSceneAt(int index);
  static Scene GetSceneByName(const std::string& name);
  static Scene GetSceneByBuildIndex(int index);
  static Scene GetSceneByHandle(int handle);
  static std::vector<Scene> LoadedScenes();

  /// Keeps a root object alive across single loads.
  static void DontDestroyOnLoad(GameObject* go);

  /// Runs the queued loads and unloads (the frame loop calls it between frames).
  static void ProcessPending();
  static bool HasPending();
  /// Scene loads that failed since the start (or the last Reset).
  static int failedLoads();

  static Event<Scene, LoadSceneMode> sceneLoaded;
  static Event<Scene> sceneUnloaded;
  static Event<Scene, Scene> activeSceneChanged;

  /// Unloads everything and forgets the build index (tests).
  static void Reset();
};

}  // namespace Engine
